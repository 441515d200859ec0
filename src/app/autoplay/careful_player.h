// CarefulPlayer: a RoutePlayer that minds the enemy as a player would. It listens: the sound
// on the player (a heartbeat while the enemy is near, the chase sound while it comes after the
// player) says when to worry; a look around says whether the enemy is in view. While it is
// watching, a chase heard, or the enemy near and in view, breaks off whatever the route was
// doing (Danger is thrown out of the frame step); only heard, the route's walks keep away from
// where the enemy is (another way round, where there is one). Evade() then hides out of the enemy's sight
// (shutting a door behind it, crouching where only a crouch fits), waits there until the sound
// fades, or shoots when the shotgun is in hand and loaded. It may read the scene to plan, as
// the route does, and it acts through input only. It also keeps what every frame held, so an
// interruption lets go cleanly, and can hand every frame to a touch scheme.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "app/autoplay/route_player.h"
#include "app/autoplay/touch_scheme.h"

namespace Com::Vostrane::EnemySetup {
class AI_BASE_CLASS;
}
namespace Com::Vostrane::Player {
class Enemy_Case_Effect;
}

namespace App::Autoplay {

class CarefulPlayer : public RoutePlayer {
 public:
  // Thrown out of a frame step when the watch sees danger; the route catches it.
  struct Danger {};
  // Thrown out of a frame step when the run must stop (a window closed, a soak segment over).
  struct Stopped {};

  explicit CarefulPlayer(Platform::World& world, FrameRunner run = {});
  ~CarefulPlayer() override;

  // Off: plays as the plain route player (no listening, no evading).
  void SetCareful(bool careful) { careful_ = careful; }
  bool Careful() const { return careful_; }
  // Every frame goes to the game as touches on the controls the level drew.
  void UseTouch(bool touch);
  TouchScheme* Touch() const { return touch_.get(); }

  // Binds the enemy and the sound on the player too (after RoutePlayer::Bind()).
  bool BindEnemy();
  // An enemy that walks this level (not in Practice).
  bool EnemyActive() const;
  bool EnemyOut() const;

  // Runs `op` watching for `breakWhen` (danger by default); true when it finished, false when
  // it was broken off.
  bool Watched(const std::function<void()>& op, std::function<bool()> breakWhen = {});
  bool DangerNow();
  // Hides, waits or shoots until the danger is over; true unless caught or the level is gone.
  bool Evade();

  // Picks up the shotgun and the shells where the level has them, then goes after the enemy
  // and shoots it. Broken: danger came first (evade, then try again).
  enum class Armed { Done, Broken, Failed };
  Armed ArmAndHunt();

  // After a route broke down: walks back to where the last evasion started (a hiding place
  // may lie off the planner's ways).
  bool GoBack();
  // Lets go of every key and finger the frames so far hold.
  void ReleaseAll();
  // The same, into a frame someone else sends.
  void LetGo(Platform::InputFrame& f);
  // The last frame as it went to the game (after the touch scheme).
  const Platform::InputFrame& LastSent() const { return lastSent_; }
  // Counts for the end of a run: evasions, doors shut, shots, knock-outs.
  std::string Tally() const;
  // Throws Stopped from the next frame step on.
  void RequestStop() { stop_ = true; }

 protected:
  void BeforeFrame() override;
  void BeforeSend(Platform::InputFrame& f) override;

 private:
  struct Heard {
    bool audible = false;
    bool chase = false;
    bool nearing = false;  // the sound swells
  };
  Heard Listen() const;
  Platform::Vec3 EnemyAt() const;
  Platform::Vec3 EnemyEye() const;
  // A clear line from the enemy's eye to a body standing at `feet` within its sensing sphere.
  bool EnemySees(Platform::Vec3 feet);
  // The enemy is in the view and nothing stands between.
  bool InView(float range);
  bool Playable();
  bool ShotgunReady();
  bool Shoot();
  bool Arm();
  void StandStill();
  bool PickHide(Platform::Vec3& spot, bool& crouch);
  bool Free(Platform::Vec3 s, float y);
  bool ClearWalk(Platform::Vec3 a, Platform::Vec3 b, bool low);
  bool CloseDoorBehind();
  // One frame steering toward `to` (W held while facing it); true once within reach.
  bool SteerTo(Platform::Vec3 to);
  Platform::Vec2 Turn(Platform::Vec3 p);
  void TrackHeld(const Platform::InputFrame& f);
  void KeepAway();

  bool careful_ = true;
  bool watch_ = false;
  std::function<bool()> breakWhen_;
  bool inside_ = false;
  bool stop_ = false;
  bool walking_ = false;
  Com::Vostrane::EnemySetup::AI_BASE_CLASS* enemy_ = nullptr;
  Com::Vostrane::Player::Enemy_Case_Effect* ears_ = nullptr;
  Platform::Vec3 evadedFrom_;
  Platform::Vec3 avoidAt_;
  bool avoiding_ = false;
  int detours_ = 0;
  bool evaded_ = false;
  float lastVolume_ = 0;
  float volume_ = 0;
  std::unique_ptr<TouchScheme> touch_;
  Platform::KeySet held_;
  Platform::InputFrame lastSent_;
  int evasions_ = 0, doorsShut_ = 0, shots_ = 0, knockOuts_ = 0, hides_ = 0;
};

}  // namespace App::Autoplay
