/*
 * Turns keys, mouse movement and controller sticks into named axis values. Load checks a JSON text
 * and swaps in its definitions only when all of it is good; Update computes a smoothed and a raw
 * number for each definition, and Value and RawValue choose among those sharing a name. values_
 * and raws_ match defs_ index for index, so code that replaces defs_ must resize both. Update also
 * keeps a pointer to the InputState it is given, which therefore has to outlive later lookups.
 */
#include "platform/input/input_axes.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/load_error.h"

namespace Platform {

using Json = nlohmann::json;

// A name may occur more than once: Horizontal has one definition for keys and one for a stick, and
// Pick settles which counts. This text passes through the same Load as a file, so it has to obey
// the same field checks.
const char* DefaultAxesJson() {
  return R"({
  "axes": [
    {"name": "Horizontal", "positive": "D", "negative": "A", "altPositive": "RightArrow", "altNegative": "LeftArrow",
     "gravity": 3, "sensitivity": 3, "snap": true, "deadZone": 0.001},
    {"name": "Vertical", "positive": "W", "negative": "S", "altPositive": "UpArrow", "altNegative": "DownArrow",
     "gravity": 3, "sensitivity": 3, "snap": true, "deadZone": 0.001},
    {"name": "Horizontal", "controllerAxis": "LeftX", "sensitivity": 1, "deadZone": 0.19},
    {"name": "Vertical", "controllerAxis": "LeftY", "sensitivity": 1, "deadZone": 0.19},
    {"name": "Mouse X", "mouseAxis": "X", "sensitivity": 0.1},
    {"name": "Mouse Y", "mouseAxis": "Y", "sensitivity": 0.1},
    {"name": "Mouse X", "controllerAxis": "RightX", "sensitivity": 1200, "perSecond": true, "deadZone": 0.19},
    {"name": "Mouse Y", "controllerAxis": "RightY", "sensitivity": 1200, "perSecond": true, "deadZone": 0.19}
  ],
  "controllerButtons": {"X": "F", "B": "G", "Y": "LeftControl", "RightTrigger": "Mouse0", "A": "Space",
                        "Start": "Escape"}
})";
}

InputAxes::InputAxes() {
  // These axes stay in force until a later Load succeeds, because a failed one changes nothing.
  std::string error;
  Load(DefaultAxesJson(), "built-in axes", error);
}

namespace {

// A missing field counts as success and leaves `out` alone, so the caller's default stands; only a
// field that is present but wrong fails. ReadNumber and ReadBool keep the same rule.
bool ReadKey(const Json& a, const char* field, Key& out, std::string& error, const std::string& where) {
  auto it = a.find(field);
  if (it == a.end()) return true;
  if (!it->is_string()) {
    error = where + "." + field + ": expected a key name";
    return false;
  }
  out = KeyFromName(it->get<std::string>());
  // Key::None doubles as the "not found" answer, so no text can bind a field to it; leave the
  // field out instead.
  if (out == Key::None) {
    error = where + "." + field + ": unknown key \"" + it->get<std::string>() + "\"";
    return false;
  }
  return true;
}

bool ReadNumber(const Json& a, const char* field, float& out, std::string& error, const std::string& where) {
  auto it = a.find(field);
  if (it == a.end()) return true;
  if (!JsonText::ToFloat(*it, out)) {
    error = where + "." + field + ": expected a number within float range";
    return false;
  }
  return true;
}

bool ReadBool(const Json& a, const char* field, bool& out, std::string& error, const std::string& where) {
  auto it = a.find(field);
  if (it == a.end()) return true;
  if (!it->is_boolean()) {
    error = where + "." + field + ": expected true or false";
    return false;
  }
  out = it->get<bool>();
  return true;
}

}  // namespace

bool InputAxes::Load(const std::string& text, const std::string& label, std::string& error) {
  Json doc;
  try {
    doc = JsonText::Parse(text, label);
  } catch (const LoadError& e) {
    error = e.what();
    return false;
  }
  if (!doc.is_object()) {
    error = label + ": not a JSON object";
    return false;
  }
  static const char* kTop[] = {"axes", "controllerButtons"};
  // Unknown names are errors, so a misspelt section is reported instead of being silently ignored.
  // The fields of each axis are treated the same way below.
  for (auto& [key, v] : doc.items()) {
    bool known = false;
    for (const char* k : kTop) known = known || key == k;
    if (!known) {
      error = label + ": unknown key \"" + key + "\"";
      return false;
    }
  }
  auto axes = doc.find("axes");
  if (axes == doc.end() || !axes->is_array()) {
    error = label + ": \"axes\" must be a list";
    return false;
  }
  // Collected in a local list so that an early return leaves the axes in use untouched.
  std::vector<AxisDefinition> defs;
  for (size_t i = 0; i < axes->size(); ++i) {
    const Json& a = (*axes)[i];
    // The index counts from 0: an error in the second entry is reported as axes[1].
    std::string where = label + ", axes[" + std::to_string(i) + "]";
    if (!a.is_object()) {
      error = where + ": expected an object";
      return false;
    }
    static const char* kFields[] = {"name", "positive", "negative", "altPositive", "altNegative", "gravity",
                                    "sensitivity", "snap", "deadZone", "invert", "perSecond", "mouseAxis",
                                    "controllerAxis"};
    for (auto& [key, v] : a.items()) {
      bool known = false;
      for (const char* k : kFields) known = known || key == k;
      if (!known) {
        error = where + ": unknown field \"" + key + "\"";
        return false;
      }
    }
    AxisDefinition d;
    // The order of the tests matters: `a` is const, and indexing a const JSON object by a field it
    // lacks is not allowed.
    if (!a.contains("name") || !a["name"].is_string() || a["name"].get<std::string>().empty()) {
      error = where + ".name: every axis needs a name";
      return false;
    }
    d.name = a["name"].get<std::string>();
    // mouseAxis is looked at first, so an entry that gives both sources becomes a mouse axis.
    if (a.contains("mouseAxis")) {
      d.source = AxisDefinition::Source::Mouse;
      std::string m = a["mouseAxis"].is_string() ? a["mouseAxis"].get<std::string>() : "";
      if (m != "X" && m != "Y") {
        error = where + ".mouseAxis: expected \"X\" or \"Y\"";
        return false;
      }
      d.mouseAxis = m == "X" ? 0 : 1;
      // The defaults for this source must be set before the field reads below, which then replace
      // them with the numbers the text gives. Set afterwards, they would overwrite those numbers.
      d.sensitivity = 0.1f;
      d.deadZone = 0;
    } else if (a.contains("controllerAxis")) {
      d.source = AxisDefinition::Source::Controller;
      int axis = a["controllerAxis"].is_string() ? PadAxisFromName(a["controllerAxis"].get<std::string>()) : -1;
      if (axis < 0) {
        error = where + ".controllerAxis: expected LeftX, LeftY, RightX, RightY, LeftTrigger or RightTrigger";
        return false;
      }
      d.controllerAxis = axis;
      d.sensitivity = 1;
      d.deadZone = 0.19f;
    }
    // The chain stops at the first failure, so `error` describes the first bad field in this
    // order.
    if (!ReadKey(a, "positive", d.positive, error, where) || !ReadKey(a, "negative", d.negative, error, where) ||
        !ReadKey(a, "altPositive", d.altPositive, error, where) ||
        !ReadKey(a, "altNegative", d.altNegative, error, where) ||
        !ReadNumber(a, "gravity", d.gravity, error, where) ||
        !ReadNumber(a, "sensitivity", d.sensitivity, error, where) ||
        !ReadNumber(a, "deadZone", d.deadZone, error, where) || !ReadBool(a, "snap", d.snap, error, where) ||
        !ReadBool(a, "invert", d.invert, error, where) || !ReadBool(a, "perSecond", d.perSecond, error, where))
      return false;
    // The alternative keys do not count here: an entry with only altPositive is refused.
    if (d.source == AxisDefinition::Source::Keys && d.positive == Key::None && d.negative == Key::None) {
      error = where + ": a key axis needs a positive or negative key (or give mouseAxis or controllerAxis)";
      return false;
    }
    // 1 is excluded because Update divides a stick's value by 1 - deadZone.
    if (d.deadZone < 0 || d.deadZone >= 1) {
      error = where + ".deadZone: must be in [0, 1)";
      return false;
    }
    defs.push_back(std::move(d));
  }
  std::vector<std::pair<std::string, Key>> buttons;
  // The section is optional, but leaving it out empties the button list on success; the earlier
  // bindings are not kept.
  if (auto b = doc.find("controllerButtons"); b != doc.end()) {
    if (!b->is_object()) {
      error = label + ".controllerButtons: expected an object of button: key";
      return false;
    }
    static const char* kButtons[] = {"A", "B", "X", "Y", "Back", "Guide", "Start", "LeftStick", "RightStick",
                                     "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft",
                                     "DPadRight", "LeftTrigger", "RightTrigger"};
    for (auto& [button, key] : b->items()) {
      bool known = false;
      for (const char* k : kButtons) known = known || button == k;
      Key k = key.is_string() ? KeyFromName(key.get<std::string>()) : Key::None;
      if (!known || k == Key::None) {
        error = label + ".controllerButtons." + button + (known ? ": unknown key" : ": unknown controller button");
        return false;
      }
      buttons.emplace_back(button, k);
    }
  }
  // From here on nothing can be refused, so members change only now. The values restart at zero
  // because an old value's index may belong to a different axis in the new list.
  defs_ = std::move(defs);
  buttons_ = std::move(buttons);
  values_.assign(defs_.size(), 0.0f);
  raws_.assign(defs_.size(), 0.0f);
  return true;
}

bool InputAxes::LoadFile(const std::string& path, std::string& error) {
  auto text = JsonText::ReadFile(path);
  if (!text) {
    error = path + ": cannot be read";
    return false;
  }
  return Load(*text, path, error);
}

// Drops the smoothed values to zero at once, where Update would let a released key axis glide back
// at its gravity.
void InputAxes::ResetValues() {
  values_.assign(defs_.size(), 0.0f);
  raws_.assign(defs_.size(), 0.0f);
}

void InputAxes::Update(const InputState& state, float dt) {
  overrides_ = &state;
  for (size_t i = 0; i < defs_.size(); ++i) {
    const AxisDefinition& d = defs_[i];
    float& value = values_[i];
    float& raw = raws_[i];
    switch (d.source) {
      case AxisDefinition::Source::Keys: {
        auto held = [&](Key k) { return k != Key::None && state.Held(k); };
        // Both keys of one side count once, and opposite sides cancel: D with A gives 1 - 1 = 0,
        // which then falls back under gravity as if nothing were held.
        float target = (held(d.positive) || held(d.altPositive) ? 1.0f : 0.0f) -
                       (held(d.negative) || held(d.altNegative) ? 1.0f : 0.0f);
        if (d.invert) target = -target;
        raw = target;
        if (target != 0) {
          // Snap restarts a reversal from zero. With sensitivity 3 and dt 0.02 the step is 0.06,
          // so a value of 0.5 heading for -1 becomes -0.06 instead of 0.44.
          if (d.snap && value * target < 0) value = 0;
          value = MoveTowards(value, target, d.sensitivity * dt);
        } else {
          value = MoveTowards(value, 0.0f, d.gravity * dt);
        }
        // Only the smoothed value is cut; raw keeps the full -1, 0 or 1.
        if (std::fabs(value) < d.deadZone) value = 0;
        break;
      }
      case AxisDefinition::Source::Mouse: {
        Vec2 delta = state.MouseDelta();
        // The delta is already a distance moved, so dt stays out; with it, the same hand movement
        // would count differently at another frame rate.
        float v = (d.mouseAxis == 0 ? delta.x : delta.y) * d.sensitivity;
        value = raw = d.invert ? -v : v;
        break;
      }
      case AxisDefinition::Source::Controller: {
        float v = state.Pad(static_cast<PadAxis>(d.controllerAxis));
        float a = std::fabs(v);
        // What lies beyond the dead zone is stretched back over 0 to 1, so the value starts from
        // zero at the edge instead of jumping. With 0.19, a stick at 0.595 gives 0.405 / 0.81 =
        // 0.5, and full tilt still gives 1.
        v = a < d.deadZone ? 0.0f : (v > 0 ? 1.0f : -1.0f) * (a - d.deadZone) / (1.0f - d.deadZone);
        v *= d.sensitivity;
        // Makes sensitivity a rate: at 1200 and full tilt, a dt of 0.02 gives 24, and a second's
        // frames add up to 1200 whatever their length.
        if (d.perSecond) v *= dt;
        value = raw = d.invert ? -v : v;
        break;
      }
    }
  }
}

float InputAxes::Pick(std::string_view name, bool raw) const {
  // The pointer is null until the first Update. An override wins for smoothed and raw alike, even
  // when it is 0 or its name has no definition.
  if (overrides_)
    for (auto& [n, v] : overrides_->AxisOverrides())
      if (n == name) return v;
  float best = 0;
  for (size_t i = 0; i < defs_.size(); ++i) {
    if (defs_[i].name != name) continue;
    float v = raw ? raws_[i] : values_[i];
    // The largest magnitude wins with its sign kept, and a tie goes to the earlier definition: 0.4
    // from keys and -0.7 from a stick give -0.7. Nothing is summed, so using both devices does not
    // push the axis further.
    if (std::fabs(v) > std::fabs(best)) best = v;
  }
  return best;
}

float InputAxes::Value(std::string_view name) const { return Pick(name, false); }
float InputAxes::RawValue(std::string_view name) const { return Pick(name, true); }

// Looks at definitions only, so a name known just from an override gives false although Value
// answers for it.
bool InputAxes::Has(std::string_view name) const {
  for (auto& d : defs_)
    if (d.name == name) return true;
  return false;
}

// Names must match exactly, case included; Key::None means the button has no key.
Key InputAxes::ControllerButtonKey(std::string_view button) const {
  for (auto& [b, k] : buttons_)
    if (b == button) return k;
  return Key::None;
}

}  // namespace Platform
