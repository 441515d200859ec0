// UiEvent: what a control calls when its value changes (or a button-like control when it is
// used), set by the designer as a list of targets, each an entity and a "Type.Operation" (or
// just "Operation": any script of the entity offering it) that a script of that entity
// registered by name (Script::RegisterEvent, in its constructor). Every target is checked
// when the file is read: an unknown type or operation is a load error with the field's place.
// Scene field, e.g. "onValueChanged":
//   [{"target": {"entity": 12}, "operation": "GameManager.GraphicQuality"}]
// Depends on core.
#pragma once

#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"

namespace Platform {

class Entity;

class UiEvent {
 public:
  struct Target {
    Ref<Entity> target;
    std::string operation;

    void Fields(FieldVisitor& v);
    // What keeps this target from being called; empty when it can be.
    std::string Problem() const;
  };

  // Declares the targets as the list field `name` of the control.
  void Fields(FieldVisitor& v, const char* name) { v(name, targets_); }

  // Calls every target with `argument`; a target destroyed since is skipped.
  void Invoke(float argument) const;

  const std::vector<Target>& Targets() const { return targets_; }
  void AddTarget(Entity* target, std::string operation);
  void Clear() { targets_.clear(); }

 private:
  std::vector<Target> targets_;
};

}  // namespace Platform
