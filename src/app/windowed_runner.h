// Windowed runs of the game: the window, its GL renderer, the frame loop paced to the target
// frame rate, and --screenshot; and the screenshot of a headless run (offscreen GL).
#pragma once

#include <string>

#include "app/app_options.h"

namespace Platform {
class World;
}

namespace App {

// Opens the window, runs until quit or --frames, writes --screenshot. Returns the exit code.
// With `probeQuality` it first measures the machine and stores the quality it picks.
int RunWindowed(const AppOptions& options, Platform::World& world, bool probeQuality = false);

// Draws the world's current scene once without a window and writes it as a PNG.
bool WriteHeadlessScreenshot(Platform::World& world, const std::string& path, std::string& error);

}  // namespace App
