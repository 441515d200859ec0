/*
 * Reads, range-checks and writes the bake settings from one table, so both directions share the
 * same keys and limits. Read starts from the defaults and has the scene-file reader run Fields
 * over them, while Write runs the same Fields over a copy.
 */
#include "platform/navigation/nav_bake_settings.h"

#include "platform/core/math.h"
#include "platform/core/scene_file.h"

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

void NavBakeSettings::Fields(FieldVisitor& v) {
  for (const Key& k : kKeys) {
    // The visitor may replace the value through this reference, so the range test has to come
    // after the call.
    float& f = this->*k.field;
    v(k.name, f);
    // Written as "not accepted" so that NaN, which fails each comparison, is refused as well. A
    // value of 0 passes for agentRadius through allowZero but is refused for cellSize.
    if (!((f > k.min || (k.allowZero && f == k.min)) && f <= k.max))
      v.Refuse(k.name, std::string("expected a number ") + (k.allowZero ? "from 0" : "above 0") + " to " +
                           FormatShortest(k.max) + ", found " + FormatShortest(f));
  }
  // Very short edges split every contour into thousands of vertices and bake for seconds.
  if (edgeMaxLength != 0 && edgeMaxLength < 2)
    v.Refuse("edgeMaxLength", "expected 0 (no limit) or from 2 to 1000, found " + FormatShortest(edgeMaxLength));
}

NavBakeSettings NavBakeSettings::Read(const std::string& json, const std::string& file) {
  NavBakeSettings s;
  if (!json.empty()) SceneFile::ReadFields(json, file, "settings.navigation", [&](FieldVisitor& v) { s.Fields(v); });
  return s;
}

std::string NavBakeSettings::Write() const {
  // Fields needs a mutable object because a reading visitor writes through it, so this const
  // method hands it a copy.
  NavBakeSettings copy = *this;
  return SceneFile::WriteFields([&](FieldVisitor& v) { copy.Fields(v); });
}

}  // namespace Platform
