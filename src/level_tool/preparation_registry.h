// PreparationRegistry: the level-preparation operations that house-escape-level can run on a
// scene file, by name ("Main_Door_Controller.Get_Chains"). An operation works on the loaded,
// never-started scene and returns how many scripts it ran on.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/scene.h"

namespace LevelTool {

class PreparationRegistry {
 public:
  using Operation = std::function<int(Platform::Scene&)>;

  void Register(const std::string& name, Operation op) { ops_[name] = std::move(op); }
  // Runs `method` on every script of type T on an active entity, in scene order.
  template <class T>
  void RegisterOnEach(const std::string& name, void (T::*method)()) {
    Register(name, [method](Platform::Scene& scene) {
      int count = 0;
      for (auto& e : scene.Entities()) {
        if (!e->ActiveInHierarchy()) continue;
        for (T* script : e->GetComponents<T>()) {
          (script->*method)();
          ++count;
        }
      }
      return count;
    });
  }

  const Operation* Find(const std::string& name) const {
    auto it = ops_.find(name);
    return it == ops_.end() ? nullptr : &it->second;
  }
  // Sorted.
  std::vector<std::string> Names() const;

  // Every operation the game offers its level designers.
  static PreparationRegistry Builtin();

 private:
  std::map<std::string, Operation> ops_;
};

}  // namespace LevelTool
