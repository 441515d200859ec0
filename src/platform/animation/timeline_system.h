// TimelineSystem: steps every playing TimelinePlayer in the late update (order 300) with scaled
// time. Depends on core.
#pragma once

#include "platform/animation/component_list.h"
#include "platform/core/system.h"

namespace Platform {

class TimelinePlayer;

class TimelineSystem final : public System {
 public:
  explicit TimelineSystem(World& world) : System(world) {}
  int Order() const override { return 300; }
  void LateUpdate(float dt) override;
  void Add(TimelinePlayer* p) { live_.Add(p); }
  void Remove(TimelinePlayer* p) { live_.Remove(p); }

 private:
  ComponentList<TimelinePlayer> live_;
};

}  // namespace Platform
