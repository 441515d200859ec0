// Autoplay: plays the game from wherever it stands (splash, menu or level) to an escape, through
// input only: it clicks the mode's button on the menu, then a CarefulPlayer fetches the tools,
// works the locks and leaves by the main door or the garage. Where the enemy walks it first
// takes the shotgun (where the level has one) and knocks the enemy out, and whenever it hears
// the enemy coming it breaks off, hides or shoots, and takes the route up again from what is
// left. A catch (a day reset) only costs the route a retry from what is still left to do.
#pragma once

#include <functional>
#include <string>

#include "app/autoplay/careful_player.h"

namespace Platform {
class Entity;
class World;
}  // namespace Platform

namespace App::Autoplay {

class Autoplay {
 public:
  enum class Route { MainDoor, Garage, Any };
  // "main-door", "garage" or "any".
  static bool ParseRoute(const std::string& text, Route& out);
  static const char* RouteName(Route r);

  // `touch`: plays the touch scheme, through fingers on the controls only.
  Autoplay(Platform::World& world, Route route, std::string mode, RoutePlayer::FrameRunner run = {},
           bool touch = false);

  // Plays until the level is left (an escape or a game over) or nothing more can be done.
  // True for an escape.
  bool Run();

  bool Escaped() const { return escaped_; }
  // "main-door" or "garage" once escaped.
  const std::string& EscapedBy() const { return escapedBy_; }
  int Frames() const { return player_.Frames(); }
  const std::string& Why() const { return player_.Why(); }
  // What it is doing now, one line.
  const std::string& Doing() const { return player_.Doing(); }
  // "escaped", "lost" (a game over) or "failed" (it could not play on).
  std::string Result() const;
  // One line for the end of a run: route, mode, result, frames, scene.
  std::string Summary() const;
  CarefulPlayer& Player() { return player_; }

 private:
  bool WaitForScene(const std::string& name, int maxFrames);
  bool Click(const std::string& name);
  bool Click(Platform::Entity* button, const std::string& name);
  bool WaitUntilPlayable();
  bool StartFromMenu();
  bool MainDoor();
  bool Garage();
  // Steps until the level is gone after an escape began.
  void LeaveLevel();

  Platform::World& world_;
  Route route_;
  std::string mode_;
  bool Play();
  CarefulPlayer player_;
  bool escaped_ = false;
  std::string escapedBy_;
};

}  // namespace App::Autoplay
