/*
 * Plays keyed tracks onto scene entities. Play ties each track to an entity through Bind and
 * records that entity's state; the system's late update then calls Advance, which moves time_ on
 * and has Evaluate write poses and active states, until Finish applies the tracks' after rules.
 * bound_[i] belongs to data_->tracks[i], so bindings are only good for the timeline they were made
 * from.
 */
#include "platform/animation/timeline_player.h"

#include <cmath>

#include "platform/animation/timeline_system.h"
#include "platform/animation/animation_types.h"
#include "platform/core/entity.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace Platform {

TimelinePlayer::TimelinePlayer() = default;
TimelinePlayer::~TimelinePlayer() = default;

void TimelineSystem::LateUpdate(float dt) {
  live_.ForEach([dt](TimelinePlayer* p) { p->Advance(dt); });
}

void TimelinePlayer::Awake() { EnsureLoaded(); }

void TimelinePlayer::EnsureLoaded() const {
  if (data_ || loadTried_ || !timeline_.Valid() || !IsAlive()) return;
  auto* self = const_cast<TimelinePlayer*>(this);
  // Set before loading, so a timeline that fails to load is tried and logged once, not on every
  // Duration() call.
  self->loadTried_ = true;
  self->SetTimeline(timeline_.name);
}

void TimelinePlayer::OnEnable() {
  AddAnimationSystems(GetWorld());
  // The lookup result is used unchecked, so AddAnimationSystems has to run first. Disabling leaves
  // playing_ and time_ alone, so a player enabled again carries on, unless playOnAwake_ restarts
  // it here.
  GetWorld().GetSystem<TimelineSystem>()->Add(this);
  if (playOnAwake_) Play();
}

void TimelinePlayer::OnDisable() {
  if (auto* s = GetWorld().GetSystem<TimelineSystem>()) s->Remove(this);
}

bool TimelinePlayer::SetTimeline(const std::string& name) {
  timeline_.name = name;
  loadTried_ = true;
  try {
    SetTimeline(AnimationData::LoadTimeline(GetWorld().Assets(), name));
    return true;
  } catch (const LoadError& err) {
    lastError_ = std::string(err.what()) + " (the timeline of the TimelinePlayer on \"" + GetEntity().Name() + "\")";
    Log::Error(lastError_);
    data_.reset();
    return false;
  }
}

void TimelinePlayer::SetTimeline(std::shared_ptr<const TimelineAsset> timeline) {
  // A running timeline is cut off without Finish, so its after rules are not applied. The bindings
  // go too, since their indexes refer to the old tracks.
  playing_ = false;
  time_ = 0;
  bound_.clear();
  lastError_.clear();
  data_ = std::move(timeline);
}

Entity* TimelinePlayer::Resolve(const std::string& path) const {
  if (path == ".") return &GetEntity();
  if (Entity* e = GetTransform().Find(path)) return e;
  size_t slash = path.find('/');
  std::string head = path.substr(0, slash);
  // For "Door/Handle" the head is "Door"; entities of that name are tried until one has "Handle"
  // below it, so a namesake without the child does not end the search.
  for (auto& e : GetScene().Entities()) {
    if (e->IsDestroyRequested() || e->Name() != head) continue;
    if (slash == std::string::npos) return e.get();
    if (Entity* deeper = e->GetTransform().Find(path.substr(slash + 1))) return deeper;
  }
  return nullptr;
}

void TimelinePlayer::Bind() {
  bound_.clear();
  std::string errors;
  for (size_t i = 0; i < data_->tracks.size(); ++i) {
    const TimelineTrack& track = data_->tracks[i];
    Bound b;
    Entity* e = Resolve(track.entity);
    if (!e) {
      if (!errors.empty()) errors += "\n";
      errors += data_->path + ": tracks[" + std::to_string(i) + "].entity: no entity \"" + track.entity + "\" below \"" +
                GetEntity().Name() + "\" nor in the scene";
    } else {
      b.entity = e;
      b.wasActive = e->ActiveSelf();
      b.position = track.worldSpace ? e->GetTransform().Position() : e->GetTransform().LocalPosition();
      b.rotation = track.worldSpace ? e->GetTransform().Rotation() : e->GetTransform().LocalRotation();
    }
    // Pushed even when nothing was found, to keep bound_ in step with the tracks; Evaluate and
    // Finish skip the empty entry.
    bound_.push_back(b);
  }
  lastError_ = errors;
  if (!errors.empty()) Log::Error(errors);
}

void TimelinePlayer::Play() {
  EnsureLoaded();
  if (!data_) {
    // Plays as an empty timeline of length 0, so whoever waits for it goes on.
    if (!warnedEmpty_)
      Log::Warning("TimelinePlayer on \"" + GetEntity().Name() + "\": played without a timeline; it ends at once");
    warnedEmpty_ = true;
    static const auto kEmpty = std::make_shared<const TimelineAsset>();
    data_ = kEmpty;
  }
  Bind();
  time_ = 0;
  playing_ = true;
}

void TimelinePlayer::Stop() {
  if (!playing_) return;
  Finish();
}

void TimelinePlayer::Evaluate(float time) {
  for (size_t i = 0; i < bound_.size(); ++i) {
    Entity* e = bound_[i].entity.Get();
    if (!e || e->IsDestroyRequested()) continue;
    const TimelineTrack& track = data_->tracks[i];
    if (!track.active.empty()) {
      bool on = false;
      // Spans include both ends and may overlap: with a single span of 1 to 2 the entity is on at
      // exactly 2 and off at 2.1.
      for (Vec2 span : track.active) on = on || (time >= span.x && time <= span.y);
      e->SetActive(on);
    }
    Transform& t = e->GetTransform();
    if (!track.position.empty()) {
      Vec3 p = AnimationData::Sample(track.position, time, bound_[i].position);
      track.worldSpace ? t.SetPosition(p) : t.SetLocalPosition(p);
    }
    if (!track.rotation.empty()) {
      Quat q = AnimationData::SampleRotation(track.rotation, time, bound_[i].rotation);
      track.worldSpace ? t.SetRotation(q) : t.SetLocalRotation(q);
    }
  }
}

void TimelinePlayer::Finish() {
  playing_ = false;
  for (size_t i = 0; i < bound_.size(); ++i) {
    Entity* e = bound_[i].entity.Get();
    if (!e || e->IsDestroyRequested()) continue;
    switch (data_->tracks[i].after) {
      case AfterPlay::Leave: break;
      case AfterPlay::Active: e->SetActive(true); break;
      case AfterPlay::Inactive: e->SetActive(false); break;
      case AfterPlay::Revert: e->SetActive(bound_[i].wasActive); break;
    }
  }
}

void TimelinePlayer::Advance(float dt) {
  if (!playing_ || !data_) return;
  time_ += dt;
  float d = data_->duration;
  // Same tolerance as tweens: 120 frames of 1/60 s end a 2 s timeline.
  if (time_ >= d - 1e-5f) {
    // A 2 s loop at 2.01 goes on from 0.01, keeping the overshoot. Length 0 must not reach fmod,
    // which would give NaN, so an empty timeline ends even with loop_ set.
    if (loop_ && d > 0) {
      time_ = std::fmod(time_, d);
    } else {
      time_ = d;
      // The last pose is written before Finish, so an after rule overrides what an activation
      // track set at the end.
      Evaluate(d);
      Finish();
      return;
    }
  }
  Evaluate(time_);
}

}  // namespace Platform
