// NavBakeSettings: how a scene's navmesh is baked (agent size, voxel size, simplification),
// read from the scene file's "settings": {"navigation": {...}} section.
// Depends on core only.
#pragma once

#include <string>

#include "platform/core/fields.h"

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

  // Each value is refused outside its range, with the range in the message.
  void Fields(FieldVisitor& v);
  // The section's JSON text over the defaults (empty text: the defaults). Throws LoadError
  // placed at `file`, "settings.navigation.<key>".
  static NavBakeSettings Read(const std::string& json, const std::string& file);
  // The settings as section text, every key, in the format Read reads.
  std::string Write() const;
};

}  // namespace Platform
