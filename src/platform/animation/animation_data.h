// Animation data files: animator controllers (states, transitions, clips with keyframes of
// child transforms and events), clips on their own, and timelines, read from
// assets/animations/. Parsed files are shared and kept while their text is unchanged.
// Depends on core (math, LoadError); JSON stays inside the .cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace Platform {

struct Vec3Key {
  float time = 0;
  Vec3 value;
};

// Keys of one child transform; `path` is relative to the animated entity ("" is the entity).
struct TransformCurve {
  std::string path;
  std::vector<Vec3Key> position;
  std::vector<Vec3Key> rotation;  // Euler degrees, interpolated as rotations
  std::vector<Vec3Key> scale;
};

struct ClipEvent {
  float time = 0;
  std::string function;
  std::string targetType;  // empty: every script of the entity that offers `function`
  float floatArg = 0;
};

struct AnimationClip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<TransformCurve> curves;
  std::vector<ClipEvent> events;  // sorted by time
};

enum class ParameterKind { Bool, Trigger };

struct AnimatorParameter {
  std::string name;
  ParameterKind kind = ParameterKind::Bool;
  bool defaultValue = false;
};

struct TransitionCondition {
  int parameter = -1;
  bool expected = true;  // triggers always expect true
};

struct AnimatorTransition {
  int from = -1;  // -1: from any state (never to the state already playing)
  int to = -1;
  std::vector<TransitionCondition> conditions;
  float exitTime = -1;  // normalized time of the source state; < 0: none
};

struct AnimatorState {
  std::string name;
  int clip = -1;  // -1: an empty state that holds the pose
  float speed = 1;
};

struct AnimatorController {
  std::string path;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimationClip> clips;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  int FindParameter(const std::string& name) const;
  int FindState(const std::string& name) const;
};

enum class AfterPlay { Leave, Active, Inactive, Revert };

struct TimelineTrack {
  std::string entity;  // path of names, first relative to the owner, then from the scene
  bool worldSpace = false;
  std::vector<Vec3Key> position;
  std::vector<Vec3Key> rotation;  // Euler degrees
  std::vector<Vec2> active;       // [start, end) intervals; empty: no activation track
  AfterPlay after = AfterPlay::Leave;
};

struct TimelineAsset {
  std::string path;
  float duration = 0;
  std::vector<TimelineTrack> tracks;
};

namespace AnimationData {

std::string ControllerPath(const std::string& assetsRoot, const std::string& name);
std::string ClipPath(const std::string& assetsRoot, const std::string& name);
std::string TimelinePath(const std::string& assetsRoot, const std::string& name);
std::string ParticlePath(const std::string& assetsRoot, const std::string& name);
bool FileExists(const std::string& path);

// Throw LoadError: "path:line:col: ..." for malformed JSON, "path: where: ..." for bad content.
// Clips named by a state that the controller does not hold inline come from <name>.clip.json.
std::shared_ptr<const AnimatorController> LoadController(const std::string& assetsRoot, const std::string& name);
std::shared_ptr<const AnimatorController> ParseController(const std::string& text, const std::string& label,
                                                          const std::string& assetsRoot);
std::shared_ptr<const TimelineAsset> LoadTimeline(const std::string& assetsRoot, const std::string& name);
std::shared_ptr<const TimelineAsset> ParseTimeline(const std::string& text, const std::string& label);

// Linear between keys, holding the first and last values outside them; `fallback` when empty.
Vec3 Sample(const std::vector<Vec3Key>& keys, float time, Vec3 fallback);
Quat SampleRotation(const std::vector<Vec3Key>& keys, float time, Quat fallback);

}  // namespace AnimationData
}  // namespace Platform
