/*
 * Ties each house script class to the name the registry holds for it. Classes from several
 * namespaces go into one flat set of names, since the strings carry no namespace.
 * RegisterGameTypes reaches this once, behind its flag.
 */
#include "game/house/house_types.h"

#include "game/house/cabinet_controller.h"
#include "game/house/controll_post_process.h"
#include "game/house/door.h"
#include "game/house/get_doors.h"
#include "game/house/handy_object.h"
#include "game/house/lamp_flicker.h"
#include "game/house/light_setup.h"
#include "game/house/mesh_collider_fixing.h"
#include "game/house/rain_on_glass.h"
#include "game/house/weather_setting.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterHouseTypes(Platform::TypeRegistry& registry) {
  // The string is separate from the class name, so renaming a class does not change it. A new
  // house script needs an include above and a line here.
  registry.RegisterComponent<Environmet::Door>("Door");
  registry.RegisterComponent<Environmet::Cabinet_Controller>("Cabinet_Controller");
  registry.RegisterComponent<Environmet::WeatherSetting>("WeatherSetting");
  registry.RegisterComponent<Environmet::Rain_On_Glass>("Rain_On_Glass");
  registry.RegisterComponent<Tools::Get_Doors>("Get_Doors");
  registry.RegisterComponent<Tools::Light_Setup>("Light_Setup");
  // The leading :: picks the class from the global namespace, outside Com::Vostrane.
  registry.RegisterComponent<::Mesh_Collider_Fixing>("Mesh_Collider_Fixing");
  registry.RegisterComponent<Others::Controll_Post_Process>("Controll_Post_Process");
  registry.RegisterComponent<::Handy_Object>("Handy_Object");
  registry.RegisterComponent<Environmet::Lamp_Flicker>("Lamp_Flicker");
}

}  // namespace Com::Vostrane
