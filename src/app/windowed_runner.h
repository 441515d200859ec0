// Windowed runs of the game: the window, its GL renderer, the frame loop paced to the target
// frame rate, and --screenshot; and the screenshot of a headless run (offscreen GL).
#pragma once

#include <functional>
#include <string>

#include "app/app_options.h"

namespace Platform {
class World;
}

namespace App {

// Opens the window, runs until quit or --frames, writes --screenshot. Returns the exit code.
// With `probeQuality` it first measures the machine and stores the quality it picks.
int RunWindowed(const AppOptions& options, Platform::World& world, bool probeQuality = false);

// A window for a player that steps the world itself (the autoplay): `play` gets the frame
// runner to step with. Each frame is drawn with `doing()` as one line of text over the picture
// and paced to the target rate; after --frames N (the screenshot is of the last) or when the
// window closes it calls `stop()`, and the player ends at its next frame. Returns the exit
// code of the window (1 when it could not open or the screenshot failed).
int RunWindowedPlayer(const AppOptions& options, Platform::World& world,
                      const std::function<void(std::function<void(Platform::World&)>)>& play,
                      const std::function<std::string()>& doing, const std::function<void()>& stop);

// Draws the world's current scene once without a window and writes it as a PNG.
bool WriteHeadlessScreenshot(Platform::World& world, const std::string& path, std::string& error);

}  // namespace App
