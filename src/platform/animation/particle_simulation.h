// ParticleSimulation: steps every live ParticleSystem in the late update (order 400) with
// scaled time, and lists them for the renderer. Depends on core.
#pragma once

#include <vector>

#include "platform/animation/component_list.h"
#include "platform/core/system.h"

namespace Platform {

class ParticleSystem;
struct ParticleBillboard;

class ParticleSimulation final : public System {
 public:
  explicit ParticleSimulation(World& world) : System(world) {}
  int Order() const override { return 400; }
  void LateUpdate(float dt) override;
  void Add(ParticleSystem* p) { live_.Add(p); }
  void Remove(ParticleSystem* p) { live_.Remove(p); }
  const std::vector<ParticleSystem*>& Live() const { return live_.Items(); }
  // Every live particle of the world, in world space (clears `out` first).
  void CollectBillboards(std::vector<ParticleBillboard>& out) const;

 private:
  ComponentList<ParticleSystem> live_;
};

}  // namespace Platform
