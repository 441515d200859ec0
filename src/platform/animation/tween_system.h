// TweenSystem: runs every tween of a world in its late update (order 100), in the order the
// tweens were started, with scaled time. Game code starts tweens through Tween (tween.h).
// Depends on core (System, Ref, tween_targets.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/animation/tween_handle.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace Platform {

class Entity;
class Component;
class ColorTarget;
class AnchoredTarget;

enum class TweenKind { Fade, Move, MoveLocal, MoveLocalY, RotateLocal, Scale, AnchorPos, LookAt, ShakePosition };
const char* TweenKindName(TweenKind kind);

// What to tween; filled by Tween's helpers.
struct TweenSpec {
  TweenKind kind = TweenKind::Move;
  Entity* entity = nullptr;        // transform kinds
  Component* component = nullptr;  // Fade, AnchorPos
  float duration = 0;
  Vec3 to;      // position, scale, euler, look-at point, shake strength; x is alpha or y
  Vec2 to2;     // anchored position
  bool snapping = false;
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
};

class TweenSystem final : public System {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem() override;
  int Order() const override { return 100; }
  void LateUpdate(float dt) override;
  void BeforeSceneUnload() override { tweens_.clear(); }

  // An empty handle (and an error in the log) when the target is missing or of the wrong kind.
  TweenHandle Start(const TweenSpec& def);
  bool IsActive(uint64_t id) const;
  void Kill(uint64_t id);
  size_t ActiveCount() const;
  // One line per running tween: "<entity> <kind> <elapsed>/<duration>".
  std::vector<std::string> Listing() const;
  const char* DebugListingKey() const override { return "tweens"; }
  void AppendDebugListing(std::vector<std::string>& lines) const override {
    for (auto& l : Listing()) lines.push_back(l);
  }

 private:
  struct Running {
    uint64_t id = 0;
    TweenKind kind = TweenKind::Move;
    Ref<Entity> entity;
    Ref<Component> component;
    // Valid while `component` is alive.
    ColorTarget* color = nullptr;
    AnchoredTarget* anchored = nullptr;
    float duration = 0;
    float elapsed = 0;
    bool started = false;
    bool done = false;
    bool snapping = false;
    bool fadeOut = true;
    int vibrato = 10;
    float randomness = 90;
    uint64_t seed = 0;
    Vec3 from, to;
    Quat qFrom, qTo;
  };

  Running* Find(uint64_t id);
  const Running* Find(uint64_t id) const;
  bool TargetGone(const Running& r) const;
  void Begin(Running& r);
  void Apply(Running& r, float t);
  Vec3 ShakeOffset(const Running& r, float t) const;

  std::vector<Running> tweens_;  // in id order
  uint64_t nextId_ = 1;
  // Handles hold a weak link to this, so they notice when the system is gone.
  std::shared_ptr<TweenSystem*> self_;
};

}  // namespace Platform
