// InputAxes: the named axes of the input settings file (assets/input/axes.json) and their
// per-frame values. An axis is driven by keys (with gravity, sensitivity and snap smoothing),
// by mouse movement, or by a controller stick; several entries may share a name, and the one
// with the largest magnitude wins. The file also maps controller buttons onto keys.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/input_state.h"
#include "platform/input/key.h"

namespace Platform {

struct AxisDefinition {
  enum class Source { Keys, Mouse, Controller };
  std::string name;
  Source source = Source::Keys;
  Key positive = Key::None, negative = Key::None;
  Key altPositive = Key::None, altNegative = Key::None;
  float gravity = 3;      // units per second back to 0 when no key is held
  float sensitivity = 3;  // units per second towards the target (keys), or the scale (mouse, stick)
  bool snap = true;       // reversing jumps through 0 at once
  float deadZone = 0.001f;
  bool invert = false;
  // The value is a rate: scaled by the frame's seconds, so a stick turns the view equally fast
  // at any frame rate (a mouse's movement already comes per frame).
  bool perSecond = false;
  int mouseAxis = 0;       // 0 x, 1 y
  int controllerAxis = 0;  // PadAxis
};

class InputAxes {
 public:
  InputAxes();  // the built-in set, for a missing file (the shipped file starts from it)

  // Replaces the set from the file's JSON text. False with `error` set; the set is then unchanged.
  bool Load(const std::string& text, const std::string& label, std::string& error);
  bool LoadFile(const std::string& path, std::string& error);

  // Advances every axis by one frame of `dt` real seconds.
  void Update(const InputState& state, float dt);
  void ResetValues();

  float Value(std::string_view name) const;
  float RawValue(std::string_view name) const;
  bool Has(std::string_view name) const;

  const std::vector<AxisDefinition>& Definitions() const { return defs_; }
  // Controller button name ("A", "X", "RightShoulder", "RightTrigger", ...) to key.
  const std::vector<std::pair<std::string, Key>>& ControllerButtons() const { return buttons_; }
  Key ControllerButtonKey(std::string_view button) const;

 private:
  float Pick(std::string_view name, bool raw) const;

  std::vector<AxisDefinition> defs_;
  std::vector<float> values_;
  std::vector<float> raws_;
  std::vector<std::pair<std::string, Key>> buttons_;
  const InputState* overrides_ = nullptr;
};

// The built-in set as axes-file text (tests, and a game without the file).
const char* DefaultAxesJson();

}  // namespace Platform
