// TimelinePlayer: plays a timeline (assets/animations/<name>.timeline.json) of scaled game time:
// tracks that key the local or world position and rotation of named entities and switch
// entities on and off. Track entities are paths of names, looked up below the owner first and
// then from the scene (inactive entities included, so activation tracks can wake them).
// Scene fields: "timeline" (name of the timeline file), "playOnAwake" (false), "loop" (false).
// Depends on core and TimelineSystem (order 300).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_data.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace Platform {

class Entity;

class TimelinePlayer final : public Component {
 public:
  TimelinePlayer();
  ~TimelinePlayer() override;

  void Fields(FieldVisitor& v) override {
    v("timeline", timeline_);
    v("playOnAwake", playOnAwake_);
    v("loop", loop_);
  }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Loads assets/animations/<name>.timeline.json; false with LastError() on bad data.
  bool SetTimeline(const std::string& name);
  void SetTimeline(std::shared_ptr<const TimelineAsset> timeline);
  const std::string& TimelineName() const { return timeline_.name; }

  // From the start; the first frame is applied in this frame's late update. Without a
  // timeline it plays an empty one of length 0 (a warning says so).
  void Play();
  // Stops where it stands (tracks with an "after" rule apply it).
  void Stop();
  bool IsPlaying() const { return playing_; }
  // Seconds; 0 without a timeline.
  float Duration() const {
    EnsureLoaded();
    return data_ ? data_->duration : 0.0f;
  }
  float Time() const { return time_; }
  const std::string& LastError() const { return lastError_; }

  // Called by the timeline system each late update with scaled time.
  void Advance(float dt);

 private:
  struct Bound {
    Ref<Entity> entity;
    bool wasActive = true;
    Vec3 position;
    Quat rotation;
  };
  // The timeline loads on first need, so other scripts may ask for its duration in their
  // own Awake.
  void EnsureLoaded() const;
  Entity* Resolve(const std::string& path) const;
  void Bind();
  void Evaluate(float time);
  void Finish();

  AssetName<AssetKind::Timeline> timeline_;
  bool playOnAwake_ = false;
  bool loop_ = false;
  std::shared_ptr<const TimelineAsset> data_;
  bool loadTried_ = false;
  bool warnedEmpty_ = false;
  std::vector<Bound> bound_;
  float time_ = 0;
  bool playing_ = false;
  std::string lastError_;
};

}  // namespace Platform
