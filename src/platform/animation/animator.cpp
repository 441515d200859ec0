/*
 * Plays a state machine on an entity, one step per late update. AnimatorSystem hands each live
 * Animator its dt through Advance, which tries the transitions, moves the state time, fires the
 * clip events passed on the way and then poses the entities named by the clip's curves. Setters
 * and getters reach parameters by name and load the controller on first use, so they work before
 * the first step. SetController resets values_, targets_ and state_ together, because they hold
 * indexes into, or run parallel to, the controller's own arrays.
 */
#include "platform/animation/animator.h"

#include <algorithm>
#include <cmath>

#include "platform/animation/animator_system.h"
#include "platform/animation/animation_types.h"
#include "platform/core/entity.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/script.h"
#include "platform/core/world.h"

namespace Platform {

Animator::Animator() = default;
Animator::~Animator() = default;

void AnimatorSystem::LateUpdate(float dt) {
  live_.ForEach([dt](Animator* a) { a->Advance(dt); });
}

void Animator::Awake() { EnsureLoaded(); }

void Animator::EnsureLoaded() const {
  if (data_ || loadTried_ || !controller_.Valid() || !IsAlive()) return;
  auto* self = const_cast<Animator*>(this);
  // Set before the load, so a file that fails is tried once and not again by every later getter or
  // setter.
  self->loadTried_ = true;
  self->SetController(controller_.name);
}

void Animator::OnEnable() {
  // The result of GetSystem is used unchecked on the next line, so the systems have to exist
  // first.
  AddAnimationSystems(GetWorld());
  GetWorld().GetSystem<AnimatorSystem>()->Add(this);
}

void Animator::OnDisable() {
  if (auto* s = GetWorld().GetSystem<AnimatorSystem>()) s->Remove(this);
}

// The name is stored before loading, so ControllerName() gives the requested one even after a
// failure. A failed load also drops the controller that was playing, and Advance then returns at
// once.
bool Animator::SetController(const std::string& name) {
  controller_.name = name;
  loadTried_ = true;
  try {
    SetController(AnimationData::LoadController(GetWorld().Assets(), name));
    return true;
  } catch (const LoadError& err) {
    lastError_ = std::string(err.what()) + " (the controller of the Animator on \"" + GetEntity().Name() + "\")";
    Log::Error(lastError_);
    SetController(std::shared_ptr<const AnimatorController>());
    return false;
  }
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
  data_ = std::move(controller);
  // One char per parameter, in the controller's order, for bools and triggers alike. Values set
  // under a previous controller are lost.
  values_.assign(data_ ? data_->parameters.size() : 0, 0);
  targets_.clear();
  state_ = -1;
  checked_ = false;
  lastError_.clear();
  if (!data_) return;
  for (size_t i = 0; i < data_->parameters.size(); ++i) values_[i] = data_->parameters[i].defaultValue;
  EnterState(data_->defaultState);
}

// Turns a name into an index into values_, or -1, which callers ignore. SetController does not
// clear warned_, so a name is reported once per Animator, even across controllers.
int Animator::Parameter(const std::string& name, const char* use) const {
  EnsureLoaded();
  int i = data_ ? data_->FindParameter(name) : -1;
  if (i < 0 && std::find(warned_.begin(), warned_.end(), name) == warned_.end()) {
    warned_.push_back(name);
    Log::Warning(std::string("Animator on \"") + GetEntity().Name() + "\": " + use + " of unknown parameter \"" + name +
                 "\"" + (data_ ? " (" + data_->path + ")" : std::string(" (no controller)")));
  }
  return i;
}

void Animator::SetBool(const std::string& name, bool value) {
  int i = Parameter(name, "SetBool");
  if (i >= 0) values_[static_cast<size_t>(i)] = value;
}

bool Animator::GetBool(const std::string& name) const {
  int i = Parameter(name, "GetBool");
  return i >= 0 && values_[static_cast<size_t>(i)];
}

void Animator::SetTrigger(const std::string& name) {
  int i = Parameter(name, "SetTrigger");
  // A flag, not a count: two calls before a transition uses the trigger count as one.
  if (i >= 0) values_[static_cast<size_t>(i)] = 1;
}

void Animator::ResetTrigger(const std::string& name) {
  int i = Parameter(name, "ResetTrigger");
  if (i >= 0) values_[static_cast<size_t>(i)] = 0;
}

const std::string& Animator::CurrentStateName() const {
  // The name is returned by reference, so the empty one has to outlive the call.
  static const std::string none;
  EnsureLoaded();
  if (!data_ || state_ < 0) return none;
  return data_->states[static_cast<size_t>(state_)].name;
}

void Animator::EnterState(int state) {
  state_ = state;
  stateTime_ = 0;
  // Makes the next Advance include the start time in its event window; otherwise an event at 0 s
  // would be missed.
  justEntered_ = true;
}

bool Animator::ConditionsHold(const AnimatorTransition& t) const {
  for (const TransitionCondition& c : t.conditions)
    if ((values_[static_cast<size_t>(c.parameter)] != 0) != c.expected) return false;
  // A negative exitTime means no time condition. Otherwise it counts clip lengths: with a 2 s
  // clip, 0.75 holds from 1.5 s on, and 2 holds after two full loops, since stateTime_ is not
  // wrapped. A state without a clip, or with one of zero length, counts as played once.
  if (t.exitTime >= 0) {
    const AnimatorState& s = data_->states[static_cast<size_t>(state_)];
    float length = s.clip >= 0 ? data_->clips[static_cast<size_t>(s.clip)].length : 0.0f;
    double normalized = length > 0 ? stateTime_ / length : 1.0;
    if (normalized + 1e-6 < t.exitTime) return false;
  }
  return true;
}

void Animator::TryTransitions() {
  // Transitions from any state are looked at first, then the current state's, in file order;
  // at most one per update.
  for (int pass = 0; pass < 2; ++pass) {
    for (const AnimatorTransition& t : data_->transitions) {
      bool fromAny = t.from < 0;
      if (pass == 0 ? !fromAny : (fromAny || t.from != state_)) continue;
      // Without this, a bool that stays true would re-enter the same state on each update and hold
      // it at its start.
      if (fromAny && t.to == state_) continue;
      if (!ConditionsHold(t)) continue;
      // Triggers are used up only by the transition taken, after all its conditions held; bools
      // keep their value.
      for (const TransitionCondition& c : t.conditions)
        if (data_->parameters[static_cast<size_t>(c.parameter)].kind == ParameterKind::Trigger)
          values_[static_cast<size_t>(c.parameter)] = 0;
      EnterState(t.to);
      return;
    }
  }
}

void Animator::Invoke(const ClipEvent& ev) {
  // Index loop: an operation may add components to this entity.
  auto& comps = GetEntity().Components();
  for (size_t i = 0; i < comps.size(); ++i) {
    auto* s = dynamic_cast<Script*>(comps[i].get());
    if (!s || s->IsDestroyRequested()) continue;
    if (!ev.targetType.empty() && s->TypeName() != ev.targetType) continue;
    s->InvokeEvent(ev.function, ev.floatArg);
  }
}

// Events whose time falls in (from, to] of the unwrapped state time (or [from, to] just after
// entering), repeating every cycle of a looping clip.
void Animator::FireEvents(const AnimationClip& clip, double from, double to, bool inclusiveStart) {
  // Time running backwards fires nothing. With from equal to to, the half-open window is empty, so
  // a non-looping clip held at its end does not repeat its last event.
  if (clip.events.empty() || to < from) return;
  double len = clip.length;
  if (!clip.loop || len <= 0) {
    for (const ClipEvent& ev : clip.events) {
      if (!IsLive()) return;
      double t = ev.time;
      if ((inclusiveStart ? t >= from : t > from) && t <= to) Invoke(ev);
    }
    return;
  }
  // Cycles touched by the window. For a 1 s clip going from 0.9 to 1.2, k runs over 0 and 1: an
  // event at 0.1 s is tested at 0.1 and 1.1, and fires once, at 1.1.
  long first = static_cast<long>(std::floor(from / len));
  long last = static_cast<long>(std::floor(to / len));
  for (long k = first; k <= last; ++k)
    for (const ClipEvent& ev : clip.events) {
      // Tested before each event, because the previous one may have disabled this animator.
      if (!IsLive()) return;
      double t = ev.time + static_cast<double>(k) * len;
      if ((inclusiveStart ? t >= from : t > from) && t <= to) Invoke(ev);
    }
}

void Animator::ResolveTargets() {
  targets_.assign(data_->clips.size(), {});
  for (size_t c = 0; c < data_->clips.size(); ++c) {
    for (const TransformCurve& curve : data_->clips[c].curves) {
      Entity* e = curve.path.empty() ? &GetEntity() : GetTransform().Find(curve.path);
      if (!e)
        Log::Warning(data_->path + ": clip \"" + data_->clips[c].name + "\": no child \"" + curve.path + "\" under \"" +
                     GetEntity().Name() + "\"; its keys are ignored");
      // Null is stored too, so that targets_[c] keeps the same indexes as the clip's curves;
      // ApplyPose skips it.
      targets_[c].push_back(Ref<Entity>(e));
    }
  }
}

void Animator::ApplyPose(const AnimationClip& clip, float time) {
  // The clip's index comes from its address, so the argument must be an element of data_->clips,
  // not a copy.
  auto& targets = targets_[static_cast<size_t>(&clip - data_->clips.data())];
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    Entity* e = targets[i].Get();
    if (!e) continue;
    const TransformCurve& curve = clip.curves[i];
    Transform& t = e->GetTransform();
    // A channel without keys is left alone, so values set by other code survive.
    if (!curve.position.empty()) t.SetLocalPosition(AnimationData::Sample(curve.position, time, t.LocalPosition()));
    if (!curve.rotation.empty()) t.SetLocalRotation(AnimationData::SampleRotation(curve.rotation, time, t.LocalRotation()));
    if (!curve.scale.empty()) t.SetLocalScale(AnimationData::Sample(curve.scale, time, t.LocalScale()));
  }
}

bool Animator::CheckEvents() {
  checked_ = true;
  if (!data_) return lastError_.empty();
  std::string errors;
  for (const AnimationClip& clip : data_->clips) {
    for (const ClipEvent& ev : clip.events) {
      bool found = false;
      // Tells the two failures apart in the message: no script of the wanted type, or scripts that
      // lack the operation.
      bool typeSeen = ev.targetType.empty();
      for (auto& c : GetEntity().Components()) {
        auto* s = dynamic_cast<Script*>(c.get());
        if (!s) continue;
        if (!ev.targetType.empty() && s->TypeName() != ev.targetType) continue;
        typeSeen = true;
        found = found || s->HasEvent(ev.function);
      }
      if (found) continue;
      std::string name = ev.targetType.empty() ? ev.function : ev.targetType + "." + ev.function;
      std::string why = !typeSeen ? "there is no " + ev.targetType + " script on \"" + GetEntity().Name() + "\""
                                  : "no script on \"" + GetEntity().Name() + "\" offers an operation of that name";
      // Problems are gathered one per line, so a single run reports all of them.
      if (!errors.empty()) errors += "\n";
      errors += data_->path + ": clip \"" + clip.name + "\": event \"" + name + "\" at " + FormatShortest(ev.time) +
                " s: " + why;
    }
  }
  if (!errors.empty()) {
    lastError_ = errors;
    Log::Error(errors);
    return false;
  }
  return true;
}

void Animator::Advance(float dt) {
  if (!data_ || state_ < 0) return;
  // An event may swap the controller; the clip being played must outlive this call.
  std::shared_ptr<const AnimatorController> hold = data_;
  if (!checked_) {
    CheckEvents();
    ResolveTargets();
  }
  TryTransitions();
  const AnimatorState& s = data_->states[static_cast<size_t>(state_)];
  double before = stateTime_;
  bool entered = justEntered_;
  justEntered_ = false;
  // Kept unwrapped and in double: exit times and event windows need the whole time since the state
  // was entered.
  stateTime_ += static_cast<double>(dt) * s.speed;
  if (s.clip < 0) return;
  const AnimationClip& clip = data_->clips[static_cast<size_t>(s.clip)];
  if (!clip.loop) stateTime_ = std::min(stateTime_, static_cast<double>(clip.length));
  int stateBefore = state_;
  FireEvents(clip, before, stateTime_, entered);
  // An event may have switched the controller or the animator off.
  if (!IsLive() || state_ != stateBefore || !data_) return;
  // Only the pose uses wrapped time: 2.3 s into a looping 1 s clip samples at 0.3 s.
  float t = static_cast<float>(clip.loop && clip.length > 0 ? std::fmod(stateTime_, clip.length) : stateTime_);
  ApplyPose(clip, t);
}

}  // namespace Platform
