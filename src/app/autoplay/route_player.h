// RoutePlayer: plays the level of a world through its input only. It may read the scene to plan
// (where things are, what is open, where the navmesh runs) but acts only as a player does: keys
// W/S/F/G/Control and the left mouse button, and mouse movement to turn and tilt the view. It
// walks the corners of a path on the level's navmesh, on any floor, opens closed doors on the
// way with the action key (doors are not baked into the mesh), aims the view's centre at what
// it wants and fetches items, opening the drawer, box, safe or hidden room they lie in first.
// Every step is a plain operation that says whether it worked; Why() says what failed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/input/input_frame.h"
#include "platform/input/key.h"
#include "platform/navigation/nav_mesh.h"

namespace Platform {
class Entity;
class Scene;
class World;
}  // namespace Platform

namespace Com::Vostrane {
namespace Player {
class Movement;
class Left_Hand;
class Read_Ray;
class Call_Methods;
}  // namespace Player
namespace InputSystem {
class Cross_Input;
}
namespace Manager {
class GameManager;
}
namespace Environmet {
class Cabinet_Controller;
}
}  // namespace Com::Vostrane

namespace App::Autoplay {

class RoutePlayer {
 public:
  // Runs one frame with the queued input; the default steps the world by 1/60 s. A window
  // passes one that also draws and keeps the window alive.
  using FrameRunner = std::function<void(Platform::World&)>;

  explicit RoutePlayer(Platform::World& world, FrameRunner run = {});
  virtual ~RoutePlayer();

  // Finds the player, the hand, the look ray and the game manager in the current scene; call
  // once the level is loaded. False when one is missing.
  bool Bind();
  bool Ready() const;
  Platform::World& World() { return world_; }
  Platform::Scene& Scene();
  Platform::Entity& Body();
  Com::Vostrane::Player::Left_Hand& Hand() { return *hand_; }
  Com::Vostrane::Player::Call_Methods& Controller() { return *controller_; }
  Com::Vostrane::Manager::GameManager& Manager() { return *manager_; }
  bool InLevel() const;
  int Frames() const { return frames_; }
  // What went wrong last, for a message.
  const std::string& Why() const { return why_; }
  // What it is doing now, one line (shown in a window).
  const std::string& Doing() const { return doing_; }
  void SetDoing(const std::string& text) { doing_ = text; }

  // --- Input ------------------------------------------------------------------------------

  // Writes every frame's input from now on as an input script (docs/input-scripts.md), so a
  // route can be replayed in the game itself: --scene 01_Level --seed N --mode M --replay FILE.
  bool RecordTo(const std::string& path);
  // A comment line in the recording, for finding a moment in a replay.
  void Note(const std::string& text);
  // One frame: these keys go down / up, the mouse moves by `look` pixels.
  void Step(std::vector<Platform::Key> down = {}, std::vector<Platform::Key> up = {}, Platform::Vec2 look = {});
  // One frame of any input (a click on the menu).
  void StepFrame(const Platform::InputFrame& f);
  void Idle(int frames);
  void Tap(Platform::Key k, int after = 3);
  bool WaitForIntro(int maxFrames = 60 * 30);

  // --- Looking ----------------------------------------------------------------------------

  Platform::Entity& Eye();
  Platform::Vec3 EyeAt();
  // Mouse movement until the view's centre points at `p`; false if it does not settle.
  bool AimAt(Platform::Vec3 p, int maxFrames = 120);
  // The entity the look ray reports (the game's own view of what is aimed at).
  Platform::Entity* LookedAt();
  bool AimAtEntity(Platform::Entity* target, Platform::Vec3 p);

  // --- Walking ----------------------------------------------------------------------------

  // Walks to `goal` (a point on a floor) along a planned path, opening closed doors on the way.
  bool WalkTo(Platform::Vec3 goal, float within = 0.3f);
  // The corners of a walk from `from` to `goal`, after `from`, the last one at `goal`; false
  // when the navmesh has no way there. The first form keeps away from the points SetAvoid set.
  bool Plan(Platform::Vec3 from, Platform::Vec3 goal, std::vector<Platform::Vec3>& path);
  bool Plan(Platform::Vec3 from, Platform::Vec3 goal, std::vector<Platform::Vec3>& path,
            const std::vector<Platform::NavAvoid>& avoid);
  // Points every walk from now on keeps away from (an enemy, say); may be called every frame (from
  // BeforeFrame): a walk under way is planned again, without stopping, once a point has moved a
  // hand's breadth or the list changed. An empty list walks the shortest way again.
  void SetAvoid(std::vector<Platform::NavAvoid> avoid);
  const std::vector<Platform::NavAvoid>& Avoiding() const { return avoid_; }
  // Walks into the world-aligned box (centre, half-extents) until `inside` holds, trying the
  // free spots in it nearest first (things may lie on the floor there).
  bool WalkInto(Platform::Vec3 centre, Platform::Vec3 half, const std::function<bool()>& inside);
  // Walks to a free spot from which the eye sees `p` on `target` within reach, and aims at it;
  // crouches where only a lower eye sees it (inside the safe, under a shelf).
  bool Approach(Platform::Entity* target, Platform::Vec3 p);
  void SetCrouch(bool crouch);

  // --- Acting -----------------------------------------------------------------------------

  // The action key at `target`; true once `done` holds.
  bool Act(Platform::Entity* target, Platform::Vec3 p, const std::function<bool()>& done, int wait = 60);
  // Holds the unlock key at `target` until `done` holds.
  bool Use(Platform::Entity* target, Platform::Vec3 p, const std::function<bool()>& done, int maxFrames = 60 * 12);
  void Drop() { Tap(Platform::Key::G, 10); }
  void Fire() { Tap(Platform::Key::Mouse0, 5); }
  // The placed item named `name` ("name(Clone)", or the entity itself for the bomb).
  Platform::Entity* Find(const std::string& name);
  // Picks up `name`, first opening what it lies in. Starts and ends with an empty hand but for
  // the item.
  bool Fetch(const std::string& name);

  // --- Reading the scene ------------------------------------------------------------------

  // Where the player stands; the origin once the level is gone.
  Platform::Vec3 Feet();
  // The middle of an entity's first collider (its own or a child's), else its position.
  Platform::Vec3 Centre(Platform::Entity* e);
  bool Fail(const std::string& why);

 protected:
  // Called before every frame the player plays; a careful player hooks in here.
  virtual void BeforeFrame() {}
  // The frame as it goes to the game: a touch player turns keys and mouse movement into
  // fingers here.
  virtual void BeforeSend(Platform::InputFrame& f) { (void)f; }

 private:
  void Write(const std::vector<Platform::Key>& down, const std::vector<Platform::Key>& up, Platform::Vec2 look);
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  void Errors(Platform::Vec3 p, float& yawErr, float& pitchErr);
  Platform::Vec2 LookDelta(float yawErr, float pitchErr);
  enum class Walk { Arrived, Failed, Replan };
  Walk Follow(const std::vector<Platform::Vec3>& path, float within);
  Platform::Entity* ClosedDoorAhead(Platform::Vec3 at, Platform::Vec3 to);
  bool OpenDoor(Platform::Entity* door);
  const Platform::NavMesh* Mesh();
  // The navmesh's point under `near` (on the floor it stands over, up to 3 m down); false when
  // the mesh does not run there.
  bool Spot(Platform::Vec3 near, Platform::Vec3& out);
  // Room for the body standing at `s`, a point on the floor.
  bool Standable(Platform::Vec3 s, float radius);
  bool Sees(Platform::Vec3 eye, Platform::Vec3 p, Platform::Entity* target);
  // What stops a body walking straight from `a` to `b` (closed doors open, so they do not);
  // null when nothing does. Only the last stretch of a walk into a narrow gap is checked so.
  Platform::Entity* Blocker(Platform::Vec3 a, Platform::Vec3 b);
  // Up to forty points of the mesh on `at`'s floor within 2 m of it, nearest first, with a clear
  // straight walk from `end` to them (`leaving`) or from them to `end`.
  std::vector<Platform::Vec3> Bridges(Platform::Vec3 at, Platform::Vec3 end, bool leaving);
  void RoundDoorLeaves(std::vector<Platform::Vec3>& corners);
  // True when `item` can be walked to only once `wall` is out of the way.
  bool WalkMeets(Platform::Entity* item, Platform::Entity* wall);
  // The drawer `item` lies in, if any.
  Com::Vostrane::Environmet::Cabinet_Controller* DrawerOf(Platform::Entity* item);
  // Steps up to `p` until something stops the body; false once the level is gone.
  bool LeanIn(Platform::Vec3 p);
  // What stands between `target` and every spot in reach of it and can be moved: a closed
  // door (a wardrobe's) or another open drawer; null when some spot sees it or nothing can be.
  Platform::Entity* InTheWay(Platform::Entity* target);
  // Opens or closes what InTheWay names until a spot sees `target`.
  bool ClearView(Platform::Entity* target);
  bool OpenWhatHolds(Platform::Entity* item);

  Platform::World& world_;
  FrameRunner run_;
  std::string levelName_;
  Com::Vostrane::Player::Movement* player_ = nullptr;
  Com::Vostrane::InputSystem::Cross_Input* input_ = nullptr;
  Com::Vostrane::Manager::GameManager* manager_ = nullptr;
  Com::Vostrane::Player::Left_Hand* hand_ = nullptr;
  Com::Vostrane::Player::Read_Ray* ray_ = nullptr;
  Com::Vostrane::Player::Call_Methods* controller_ = nullptr;
  Platform::LayerMask obstacles_;
  int frames_ = 0;
  std::string why_;
  std::string doing_;
  std::unique_ptr<std::FILE, FileCloser> record_;
  std::vector<Platform::NavAvoid> avoid_;
  bool replan_ = false;
  // W is held (between the plans of one walk).
  bool walking_ = false;
  // Taken as open by Blocker, to ask what lies behind it.
  Platform::Entity* passThrough_ = nullptr;
};

}  // namespace App::Autoplay
