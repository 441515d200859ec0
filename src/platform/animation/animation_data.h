// Animation data files: animator controllers (states, transitions, clips with keyframes of
// child transforms and events), clips on their own, and timelines, read from
// assets/animations/. Parsed files are shared and kept while their text is unchanged.
// Depends on core (math, LoadError); JSON stays inside the .cpp.
//
// <name>.controller.json:
//   {"parameters": {"isWalk": "bool", "isFire": "trigger"},
//    "clips": {"Walk": {"loop": true, "length": 1,
//                       "curves": [{"path": "Model/Arm", "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]]],
//                                   "rotation": [[0, [0, 0, 0]]], "scale": [[0, [1, 1, 1]]]}],
//                       "events": [{"time": 0.25, "function": "_Override_Speed", "floatArg": 1.5},
//                                  {"time": 0, "function": "Shotgun_Flash._Play_Particle_Effect"}]}},
//    "states": [{"name": "Idle"}, {"name": "Walk", "clip": "Walk", "speed": 1}],
//    "defaultState": "Idle",
//    "transitions": [{"from": "*", "to": "Walk", "conditions": ["isWalk", "!isJog"]},
//                    {"from": "Walk", "to": "Idle", "exitTime": 1}]}
//   A state's clip not in "clips" comes from <clip>.clip.json (one clip object). Keys are
//   [time, [x, y, z]] in ascending time; rotations are Euler degrees. "from": "*" (the
//   default) is any state. A condition is a parameter name (bool true, trigger set) or "!name"
//   (bool false); "exitTime" is the source clip's normalized time. Triggers are used up by the
//   transition that fires on them.
// <name>.timeline.json:
//   {"duration": 3,
//    "tracks": [{"entity": "Player/Main Camera", "space": "local",
//                "position": [[0, [0, 0.4, 0]], [3, [0, 1.6, 0]]], "rotation": [[0, [-70, 0, 0]]]},
//               {"entity": "Sheet", "active": [[0.5, 1.0]], "after": "inactive"}]}
//   "duration" defaults to the last key; "after" is leave, active, inactive or revert.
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

class AssetDatabase;

namespace AnimationData {

std::string ControllerPath(const std::string& assetsRoot, const std::string& name);
std::string ClipPath(const std::string& assetsRoot, const std::string& name);
std::string TimelinePath(const std::string& assetsRoot, const std::string& name);
std::string ParticlePath(const std::string& assetsRoot, const std::string& name);
bool FileExists(const std::string& path);

// Throw LoadError: "path:line:col: ..." for malformed JSON, "path: where: ..." for bad content.
// Clips named by a state that the controller does not hold inline come from <name>.clip.json.
// Loaded once per world into its AssetDatabase; read afresh by the next scene load after the
// file (or a clip file it uses) changes.
std::shared_ptr<const AnimatorController> LoadController(AssetDatabase& assets, const std::string& name);
std::shared_ptr<const AnimatorController> ParseController(const std::string& text, const std::string& label,
                                                          const std::string& assetsRoot);
std::shared_ptr<const TimelineAsset> LoadTimeline(AssetDatabase& assets, const std::string& name);
std::shared_ptr<const TimelineAsset> ParseTimeline(const std::string& text, const std::string& label);

// Linear between keys, holding the first and last values outside them; `fallback` when empty.
Vec3 Sample(const std::vector<Vec3Key>& keys, float time, Vec3 fallback);
Quat SampleRotation(const std::vector<Vec3Key>& keys, float time, Quat fallback);

}  // namespace AnimationData
}  // namespace Platform
