// LevelValidator: checks a loaded, never-started scene for what the game's scripts take for
// granted and never check while playing: the partners they find at start, placement groups
// that can always be filled, spawn points clear of solid colliders and within reach of the
// navmesh, items built the way the hand and the interaction expect, the weather's thunder
// and the piano's clips. References that do not resolve never get this far: the loader
// refuses the file with their place.
// A check of a class the game does not have (yet) is skipped and said so in the notes.
#pragma once

#include <string>
#include <vector>

namespace Platform {
class Entity;
class Scene;
}  // namespace Platform

namespace LevelTool {

struct LevelFault {
  int entityId = 0;  // 0: the scene as a whole
  std::string entityName;
  std::string field;  // "Class.field", or what of the entity is wrong
  std::string what;
};

class LevelValidator {
 public:
  // `isLevel`: also the partners that only the level scene must have.
  static std::vector<LevelFault> Check(Platform::Scene& scene, bool isLevel, std::vector<std::string>& notes);
  // One line: "FILE, entity ID (NAME), FIELD: WHAT" ("FILE, scene, ..." for the scene as a whole).
  static std::string Format(const std::string& file, const LevelFault& fault);
};

}  // namespace LevelTool
