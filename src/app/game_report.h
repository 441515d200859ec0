// The one-line JSON summary of the game's state printed by --report after the last frame.
#pragma once

#include <string>

namespace Platform {
class World;
}

namespace App {

// Fields that do not exist in the running scene (no manager, no enemy) are null.
std::string GameReport(Platform::World& world);

}  // namespace App
