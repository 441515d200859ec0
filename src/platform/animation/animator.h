// Animator: plays the states of an animator controller (assets/animations/<name>.controller.json)
// on its entity: bool and trigger parameters pick the state through the controller's
// transitions, the state's clip poses child transforms, and clip events call operations that
// the scripts of the same entity registered by name (Script::RegisterEvent). Disabled, it is
// frozen where it stands. Event names are checked against the scripts on the first late update
// (after every Awake); an unknown one is reported with the file, clip and event.
// Scene field: "controller" (name of the controller file).
// Depends on core and AnimatorSystem (order 200).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_data.h"
#include "platform/core/component.h"
#include "platform/core/fields.h"

namespace Platform {

class Entity;

class Animator final : public Component {
 public:
  Animator();
  ~Animator() override;

  void Fields(FieldVisitor& v) override { v("controller", controller_); }
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Loads assets/animations/<name>.controller.json; false with LastError() on bad data.
  bool SetController(const std::string& name);
  // A controller built elsewhere (tests, tools).
  void SetController(std::shared_ptr<const AnimatorController> controller);
  const std::string& ControllerName() const { return controller_.name; }
  const AnimatorController* Controller() const {
    EnsureLoaded();
    return data_.get();
  }

  // Unknown parameter names are reported once and otherwise ignored.
  void SetBool(const std::string& name, bool value);
  bool GetBool(const std::string& name) const;
  // Stays set until a transition uses it or it is reset.
  void SetTrigger(const std::string& name);
  void ResetTrigger(const std::string& name);

  const std::string& CurrentStateName() const;
  // Seconds of the current state's clip played since the state was entered (speed applied).
  float StateTime() const { return static_cast<float>(stateTime_); }
  // Empty while the data and its events check out.
  const std::string& LastError() const { return lastError_; }

  // Called by the animator system each late update with scaled time.
  void Advance(float dt);
  // Checks that every event of the controller reaches a script operation of this entity;
  // false with the reasons in LastError().
  bool CheckEvents();

 private:
  // The controller loads on first need, so scripts may set parameters in their own Awake
  // before this component's Awake has run.
  void EnsureLoaded() const;
  int Parameter(const std::string& name, const char* use) const;
  void EnterState(int state);
  bool ConditionsHold(const AnimatorTransition& t) const;
  void TryTransitions();
  void FireEvents(const AnimationClip& clip, double from, double to, bool inclusiveStart);
  void Invoke(const ClipEvent& ev);
  void ApplyPose(const AnimationClip& clip, float time);
  void ResolveTargets();

  AssetName<AssetKind::Animator> controller_;
  std::shared_ptr<const AnimatorController> data_;
  bool loadTried_ = false;
  std::vector<char> values_;
  // Per clip, per curve: the child the curve poses (null when the path names none).
  std::vector<std::vector<Ref<Entity>>> targets_;
  int state_ = -1;
  double stateTime_ = 0;
  bool justEntered_ = false;
  bool checked_ = false;
  mutable std::string lastError_;
  mutable std::vector<std::string> warned_;
};

}  // namespace Platform
