#include "level_tool/preparation_registry.h"

#include "game/escape/main_door_controller.h"

namespace LevelTool {

std::vector<std::string> PreparationRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, op] : ops_) out.push_back(name);
  return out;
}

PreparationRegistry PreparationRegistry::Builtin() {
  PreparationRegistry r;
  r.RegisterOnEach("Main_Door_Controller.Get_Chains", &Com::Vostrane::Player::Main_Door_Controller::Get_Chains);
  return r;
}

}  // namespace LevelTool
