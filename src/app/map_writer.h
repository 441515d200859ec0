// MapWriter: --map FILE draws the loaded scene from above as a PNG, one panel per floor (ground
// on the left, the floor above on the right): what stands in the way (colliders) in grey, the
// navmesh in green, spawn points as squares coloured by placement group (big orange, small
// yellow, inside cyan, shotgun magenta), patrol points as red discs (crossed out in black when
// the enemy cannot walk there from its start), the player's start blue, the enemy's white.
#pragma once

#include <string>

namespace Platform {
class World;
}

namespace App {

class MapWriter {
 public:
  // Floors are told apart at this height above the ground floor's surface.
  static constexpr float kUpperFloorFrom = 2.0f;
  static bool Write(Platform::World& world, const std::string& path, std::string& error);
};

}  // namespace App
