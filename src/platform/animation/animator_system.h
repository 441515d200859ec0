// AnimatorSystem: steps every live Animator in the late update (order 200) with scaled time.
// Depends on core.
#pragma once

#include "platform/animation/component_list.h"
#include "platform/core/system.h"

namespace Platform {

class Animator;

class AnimatorSystem final : public System {
 public:
  explicit AnimatorSystem(World& world) : System(world) {}
  int Order() const override { return 200; }
  void LateUpdate(float dt) override;
  void Add(Animator* a) { live_.Add(a); }
  void Remove(Animator* a) { live_.Remove(a); }
  const std::vector<Animator*>& Live() const { return live_.Items(); }

 private:
  ComponentList<Animator> live_;
};

}  // namespace Platform
