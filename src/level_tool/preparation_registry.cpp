/*
 * Fills the name-to-operation table with the game scripts' own methods and lists its names; an
 * operation built by RegisterOnEach returns how many scripts it ran on, so a scene without such a
 * script gives 0 rather than an error.
 */
#include "level_tool/preparation_registry.h"

#include "game/escape/main_door_controller.h"
#include "game/house/get_doors.h"
#include "game/house/light_setup.h"
#include "game/house/mesh_collider_fixing.h"

namespace LevelTool {

// std::map keeps its keys in order, so the names need no sorting here.
std::vector<std::string> PreparationRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, op] : ops_) out.push_back(name);
  return out;
}

PreparationRegistry PreparationRegistry::Builtin() {
  PreparationRegistry r;
  r.RegisterOnEach("Main_Door_Controller.Get_Chains", &Com::Vostrane::Player::Main_Door_Controller::Get_Chains);
  r.RegisterOnEach("Get_Doors.Doors", &Com::Vostrane::Tools::Get_Doors::Doors);
  r.RegisterOnEach("Light_Setup.Get_Lights", &Com::Vostrane::Tools::Light_Setup::Get_Lights);
  r.RegisterOnEach("Mesh_Collider_Fixing.Fixed_Mesh", &Mesh_Collider_Fixing::Fixed_Mesh);
  r.RegisterOnEach("Mesh_Collider_Fixing.Remove_Mesh", &Mesh_Collider_Fixing::Remove_Mesh);
  return r;
}

}  // namespace LevelTool
