// System: a platform module hooked into the frame (physics, navigation, animation, audio,
// input, rendering). Systems are created on first use with World::GetOrAddSystem<T>() and run
// in ascending Order() within each step.
#pragma once

#include <string>
#include <vector>

namespace Platform {

class World;

class System {
 public:
  explicit System(World& world) : world_(world) {}
  virtual ~System() = default;
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // Lower runs first within a step. Tweens 100, animators 200, timelines 300, particles 400,
  // navigation 500, audio 600.
  virtual int Order() const { return 0; }
  // Step 1.
  virtual void PollInput() {}
  // Step 3, once per fixed step of scaled time; physics steps and then sends contact events.
  virtual void FixedStep(float /*dt*/) {}
  // Step 6, after scripts and sequences: tweens, animators, timelines, particles, agents.
  virtual void LateUpdate(float /*dt*/) {}
  // Step 7 (windowed runs only).
  virtual void Render() {}
  // Before a new scene is read: assets whose files changed are dropped then.
  virtual void BeforeSceneBuild() {}
  // Before the old scene's entities are destroyed, and after a new scene has been set up.
  virtual void BeforeSceneUnload() {}
  virtual void AfterSceneLoad() {}
  // Lines for the debug listing printed with a dump (running tweens, ...), under `key`.
  virtual const char* DebugListingKey() const { return nullptr; }
  virtual void AppendDebugListing(std::vector<std::string>& /*lines*/) const {}

 protected:
  World& world_;
};

}  // namespace Platform
