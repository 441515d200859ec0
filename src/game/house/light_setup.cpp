#include "game/house/light_setup.h"

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/render/light.h"

namespace Com::Vostrane::Tools {

void Light_Setup::Fields(Platform::FieldVisitor& v) { v("c_Light", c_Light); }

void Light_Setup::Get_Lights() {
  c_Light.clear();
  for (Platform::Light* light : GetScene().FindAll<Platform::Light>()) c_Light.emplace_back(light);
  // As for the doors: already here stays, this entity or its parents are refused.
  for (auto& light : c_Light) light->GetEntity().SetParent(&GetEntity(), true);
}

}  // namespace Com::Vostrane::Tools
