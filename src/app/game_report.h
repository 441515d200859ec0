// The one-line JSON summary of the game's state printed by --report after the last frame.
#pragma once

#include <string>

namespace Platform {
class World;
}

namespace App {

// Fields that do not exist in the running scene (no manager, no enemy) are null. "enemyState"
// is one of "patrol", "going to a noise", "chasing", "attacking", "knocked out" or "inactive".
std::string GameReport(Platform::World& world);

}  // namespace App
