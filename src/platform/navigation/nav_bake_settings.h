// NavBakeSettings: how a scene's navmesh is baked (agent size, voxel size, simplification),
// read from the scene file's "settings": {"navigation": {...}} section.
// Depends on core only; JSON stays inside the .cpp.
#pragma once

#include <string>

namespace Platform {

struct NavBakeSettings {
  float agentHeight = 2.0f;
  float agentRadius = 0.4f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45.0f;  // degrees
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  float regionMinSize = 4.0f;    // cells along a side
  float regionMergeSize = 20.0f; // cells along a side
  float edgeMaxLength = 12.0f;   // world units
  float edgeMaxError = 1.3f;     // cells
  float detailSampleDistance = 6.0f;   // cells; below 0.9 turns detail sampling off
  float detailSampleMaxError = 1.0f;   // cell heights

  // Parses the section's JSON text over the defaults. Unknown keys, wrong types and values
  // out of range fail with a message naming the key; `out` keeps its values then.
  static bool Parse(const std::string& json, NavBakeSettings& out, std::string& error);
};

}  // namespace Platform
