// Application: quitting and the target frame rate, as the game asks for them. A quit ends the
// run after the current frame (windowed and headless alike).
// Depends on core (World, Time).
#pragma once

namespace Platform {

class World;

class Application {
 public:
  static void Quit(World& world);
  // <= 0: as fast as the display allows (vsync) in windowed runs.
  static void SetTargetFrameRate(World& world, int fps);
  static int TargetFrameRate(const World& world);
};

}  // namespace Platform
