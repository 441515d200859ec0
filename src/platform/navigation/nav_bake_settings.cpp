#include "platform/navigation/nav_bake_settings.h"

#include <nlohmann/json.hpp>

namespace Platform {

namespace {

struct Key {
  const char* name;
  float NavBakeSettings::*field;
  float min;  // exclusive unless zero is allowed below
  float max;
  bool allowZero;
};

const Key kKeys[] = {
    {"agentHeight", &NavBakeSettings::agentHeight, 0.0f, 100.0f, false},
    {"agentRadius", &NavBakeSettings::agentRadius, 0.0f, 50.0f, true},
    {"agentMaxClimb", &NavBakeSettings::agentMaxClimb, 0.0f, 50.0f, true},
    {"agentMaxSlope", &NavBakeSettings::agentMaxSlope, 0.0f, 90.0f, true},
    {"cellSize", &NavBakeSettings::cellSize, 0.0f, 10.0f, false},
    {"cellHeight", &NavBakeSettings::cellHeight, 0.0f, 10.0f, false},
    {"regionMinSize", &NavBakeSettings::regionMinSize, 0.0f, 1000.0f, true},
    {"regionMergeSize", &NavBakeSettings::regionMergeSize, 0.0f, 1000.0f, true},
    {"edgeMaxLength", &NavBakeSettings::edgeMaxLength, 0.0f, 1000.0f, true},
    {"edgeMaxError", &NavBakeSettings::edgeMaxError, 0.0f, 100.0f, false},
    {"detailSampleDistance", &NavBakeSettings::detailSampleDistance, 0.0f, 1000.0f, true},
    {"detailSampleMaxError", &NavBakeSettings::detailSampleMaxError, 0.0f, 1000.0f, true},
};

}  // namespace

bool NavBakeSettings::Parse(const std::string& json, NavBakeSettings& out, std::string& error) {
  if (json.empty()) return true;
  auto doc = nlohmann::json::parse(json, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "navigation settings: not a JSON object";
    return false;
  }
  NavBakeSettings parsed = out;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const Key* key = nullptr;
    for (const Key& k : kKeys)
      if (it.key() == k.name) key = &k;
    if (!key) {
      error = "navigation settings: unknown key \"" + it.key() + "\"";
      return false;
    }
    if (!it->is_number()) {
      error = "navigation settings: \"" + it.key() + "\" must be a number";
      return false;
    }
    // Compared as a double: a huge value must not be narrowed to float first.
    double d = it->get<double>();
    bool inRange = (d > key->min || (key->allowZero && d == key->min)) && d <= key->max;
    if (!inRange) {
      error = "navigation settings: \"" + it.key() + "\" is out of range";
      return false;
    }
    // Very short edges split every contour into thousands of vertices and bake for seconds.
    if (key->field == &NavBakeSettings::edgeMaxLength && d != 0 && d < 2) {
      error = "navigation settings: \"edgeMaxLength\" is 0 (no limit) or from 2 to 1000";
      return false;
    }
    parsed.*(key->field) = static_cast<float>(d);
  }
  out = parsed;
  return true;
}

}  // namespace Platform
