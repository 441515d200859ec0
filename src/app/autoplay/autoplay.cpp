/*
 * Plays from the splash, the menu or the level to an exit by feeding input frames to the game
 * through player_. Run wraps Play, which steps through the scenes, binds the player, deals with
 * the enemy and then repeats the chosen route until it works, the level is gone or the tries are
 * spent. MainDoor and Garage read what is left from the live locks and bomb and keep no progress
 * of their own. They only report that an escape began; LeaveLevel decides escaped_, on which Run,
 * Result and Summary rest.
 */
#include "app/autoplay/autoplay.h"

#include <vector>

#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/lockbaseclass.h"
#include "game/escape/main_door_controller.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/wood_lock.h"
#include "game/game_flow/game_manager.h"
#include "platform/advertising/advertising_system.h"
#include "game/interaction/left_hand.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/ui/rect_transform.h"

namespace App::Autoplay {

using namespace Com::Vostrane::Player;
using Platform::Entity;
using Platform::Vec3;

namespace {

constexpr const char* kLevel = "01_Level";
// A catch puts the player back at the start: the route is tried again from there.
constexpr int kRouteAttempts = 8;
// Breaking off for the enemy costs no attempt, but the game has to end some time.
constexpr int kMaxEvasions = 40;

}  // namespace

// Only an exact match counts, and out stays unchanged on false. RouteName gives back the same
// words, so a new route needs both.
bool Autoplay::ParseRoute(const std::string& text, Route& out) {
  if (text == "main-door") out = Route::MainDoor;
  else if (text == "garage") out = Route::Garage;
  else if (text == "any") out = Route::Any;
  else return false;
  return true;
}

const char* Autoplay::RouteName(Route r) {
  switch (r) {
    case Route::MainDoor: return "main-door";
    case Route::Garage: return "garage";
    case Route::Any: return "any";
  }
  return "?";
}

// An empty mode must become a real name, because mode_ is also part of the menu button's name:
// "Start Practice".
Autoplay::Autoplay(Platform::World& world, Route route, std::string mode, RoutePlayer::FrameRunner run, bool touch)
    : world_(world), route_(route), mode_(mode.empty() ? "Practice" : std::move(mode)), player_(world, std::move(run)) {
  player_.UseTouch(touch);
}

bool Autoplay::WaitForScene(const std::string& name, int maxFrames) {
  for (int i = 0; i < maxFrames && world_.GetScene().Name() != name && !world_.QuitRequested(); ++i)
    player_.StepFrame({});
  // Read from the scene, not from the counter, so a scene that arrives on the last frame still
  // counts. A quit request ends the wait early.
  return world_.GetScene().Name() == name;
}

// Presses and releases the pointer where the element was drawn, as a player's mouse would.
bool Autoplay::Click(const std::string& name) { return Click(world_.GetScene().FindByName(name), name); }

bool Autoplay::Click(Entity* button, const std::string& name) {
  auto* rect = button ? button->GetComponent<Platform::RectTransform>() : nullptr;
  if (!rect || !button->ActiveInHierarchy()) return player_.Fail("no \"" + name + "\" on the screen");
  const Platform::UiRect r = rect->ScreenRect();
  Platform::InputFrame f;
  f.hasMousePosition = true;
  f.mousePosition = {(r.min.x + r.max.x) / 2, (r.min.y + r.max.y) / 2};
  f.down.set(static_cast<size_t>(Platform::Key::Mouse0));
  player_.StepFrame(f);
  // Press and release go in two frames with the pointer held in place. Without this reset the
  // second frame would report another press along with the release. True means only that the click
  // was sent, not that the button did anything.
  f.down.reset();
  f.up.set(static_cast<size_t>(Platform::Key::Mouse0));
  player_.StepFrame(f);
  return true;
}

// After a catch the day resets: wait until the player may move again, closing any ad as soon
// as it can be closed. When the last day is gone and an extra life is offered, take it (an ad)
// where one is ready, else give up and lose the run.
bool Autoplay::WaitUntilPlayable() {
  auto& gm = player_.Manager();
  int offerFrames = 0;
  // At most 5400 passes, 90 seconds at 60 frames a second. A full-screen ad is dealt with first,
  // then the offer, and only with neither is the player's freedom to move tested.
  for (int i = 0; i < 60 * 90 && player_.InLevel(); ++i) {
    Platform::AdvertisingSystem& ads = Platform::AdvertisingSystem::Of(world_);
    Entity* offer = gm.g_Extra_Life_Ui.Get();
    // No running sequence reads as an empty string. While ResetCo_Extra_Life runs the offer branch
    // is skipped even if the panel is still up, so its buttons aren't clicked again.
    const std::string seq = gm.RunningSequence() ? gm.RunningSequence() : "";
    if (ads.FullScreenShowing()) {
      player_.SetDoing("closing an ad");
      if (ads.Closable() && ads.CloseButton() && ads.CloseButton()->ActiveInHierarchy()) {
        Click(ads.CloseButton(), "the ad's close button");
        // Click has already stepped two frames, so the Step at the end of the loop is skipped.
        continue;
      }
    } else if (offer && offer->ActiveInHierarchy() && seq != "ResetCo_Extra_Life") {
      // Give the offer a moment to find an ad, then decide.
      if (++offerFrames > 180) {
        Entity* more = world_.GetScene().FindByName("Extra Life Button");
        if (more && more->ActiveInHierarchy()) {
          player_.SetDoing("caught on the last day: an ad for another day");
          Click(more, "Extra Life Button");
        } else {
          player_.SetDoing("caught on the last day: giving up");
          Click("Give Up Button");
        }
        // The first decision falls on the 181st pass with the offer up, after 3 seconds. Counting
        // then restarts at -600, so another click comes 781 such passes later, about 13 seconds,
        // which gives this one time to take effect.
        offerFrames = -600;
        continue;
      }
    } else if (!gm.isCutScene && gm.isGameStart && seq.empty()) {
      return true;
    }
    player_.Step();
  }
  return false;
}

// Clicks the mode's button on the menu.
bool Autoplay::StartFromMenu() {
  player_.SetDoing("at the menu: choosing " + mode_);
  // The start panel slides in while the cover fades.
  for (int i = 0; i < 90; ++i) player_.StepFrame({});
  if (!Click("Start " + mode_)) return false;
  player_.SetDoing("starting " + mode_);
  return WaitForScene(kLevel, 60 * 30) || player_.Fail("the level did not load after the click");
}

bool Autoplay::Run() {
  try {
    // Stopped can unwind Play from the middle of a route; catching it here turns it into an
    // ordinary failure that Result and Summary can report.
    return Play();
  } catch (const CarefulPlayer::Stopped&) {
    return player_.Fail("stopped");
  }
}

bool Autoplay::Play() {
  // Each stage is passed over when the game is already beyond it, so a run may begin in any of the
  // three scenes.
  if (world_.GetScene().Name() == "Splash") {
    player_.SetDoing("watching the splash");
    if (!WaitForScene("MainMenu", 60 * 30)) return player_.Fail("the splash never gave way to the menu");
  }
  if (world_.GetScene().Name() == "MainMenu" && !StartFromMenu()) return false;
  if (world_.GetScene().Name() != kLevel) return player_.Fail("not in the level but in " + world_.GetScene().Name());
  if (!player_.Bind()) return false;
  player_.BindEnemy();
  player_.SetDoing("waking up");
  if (!player_.WaitForIntro()) return false;
  // Where the enemy walks and the level has a shotgun: the enemy out of the way first.
  for (int tries = 0; tries < 8 && player_.Careful() && player_.EnemyActive() && WaitUntilPlayable(); ++tries) {
    // Only Broken earns another try, after hiding; any other outcome moves on to the route.
    // WaitUntilPlayable stands last in the loop's condition, so it spends frames only when there
    // is an enemy to deal with.
    if (player_.ArmAndHunt() != CarefulPlayer::Armed::Broken) break;
    player_.SetDoing("hiding from the enemy");
    player_.Evade();
  }
  int evasions = 0;
  // The header has no increment: a pass broken off for the enemy counts in evasions, and only a
  // finished one uses up one of the 8 attempts.
  for (int attempt = 0; attempt < kRouteAttempts && player_.InLevel() && !escaped_;) {
    if (!WaitUntilPlayable()) break;
    bool done = false;
    // Watched returns false when the route was broken off, and done is then ignored. With Any the
    // garage is tried only after the main door failed and while the player is still in the level.
    const bool finished = player_.Watched([&] {
      if (route_ == Route::Garage) done = Garage();
      else done = MainDoor() || (route_ == Route::Any && player_.InLevel() && Garage());
    });
    if (!finished) {
      // Heard it coming: out of its way, then on from where the route stands.
      player_.SetDoing("hiding from the enemy");
      player_.Evade();
      if (++evasions > kMaxEvasions) break;
      continue;
    }
    ++attempt;
    if (done) LeaveLevel();
    else player_.GoBack();
  }
  // A route may end with the player already gone (the last lock worked from inside the zone).
  if (player_.InLevel()) player_.Fail("gave up in the level");
  return escaped_;
}

void Autoplay::LeaveLevel() {
  player_.SetDoing("escaping");
  // At most 1200 steps, 20 seconds at 60 a second. The escape counts only if the menu is up
  // afterwards, so a route's own success is not enough.
  for (int i = 0; i < 60 * 20 && player_.InLevel(); ++i) player_.Step();
  escaped_ = world_.GetScene().Name() == "MainMenu";
}

bool Autoplay::MainDoor() {
  auto* door = player_.Scene().FindFirst<Main_Door_Controller>();
  if (!door) return player_.Fail("no main door in the level");
  struct Tool {
    const char* item;
    std::vector<LOCKBASECLASS*> locks;
  };
  // Tools are used in this order. Saw and Crowbar must stay at places 0 and 1, because the chains
  // and the wood are added to them by index below.
  std::vector<Tool> tools = {{"Saw", {}}, {"Crowbar", {}}, {"PadLockKey", {door->s_PadLock.Get()}},
                             {"Code", {door->s_Code_Lock.Get()}}, {"Remote", {door->s_Remote_Lock.Get()}}};
  for (auto& c : door->s_Chains) tools[0].locks.push_back(c.Get());
  for (auto& w : door->s_Wood) tools[1].locks.push_back(w.Get());
  for (const Tool& t : tools) {
    bool left = false;
    // Null entries and open locks don't count, so a tool with nothing left to open isn't fetched.
    // This is what lets a retry carry on from the last one.
    for (LOCKBASECLASS* lock : t.locks) left = left || (lock && !lock->isUnlock);
    if (!left) continue;
    player_.SetDoing(std::string("main door: fetching the ") + t.item);
    if (!player_.Fetch(t.item)) return false;
    for (LOCKBASECLASS* lock : t.locks) {
      if (!lock || lock->isUnlock) continue;
      player_.SetDoing(std::string("main door: working a lock with the ") + t.item);
      Entity* e = &lock->GetEntity();
      if (!player_.Use(e, player_.Centre(e), [lock] { return lock->isUnlock; })) return false;
    }
    // The door belongs to the level, so the level is checked before isEscapeCo is read. Working
    // the last lock can start the escape or end the level at once, with no walk needed.
    if (!player_.InLevel()) break;
    if (door->isEscapeCo) {
      escapedBy_ = "main-door";
      return true;
    }
    player_.Drop();
  }
  if (!player_.InLevel()) return escapedBy_ = "main-door", true;
  if (!door->isPlayerEscapeByDoor()) return player_.Fail("the main door is still locked");
  player_.SetDoing("main door: walking out");
  const Vec3 zone = door->GetTransform().Position() + door->Box_Offset;
  if (!door->isEscapeCo && !player_.WalkInto(zone, door->Box_Size, [door] { return door->isEscapeCo; })) return false;
  escapedBy_ = "main-door";
  return true;
}

bool Autoplay::Garage() {
  auto* bomb = player_.Scene().FindFirst<CSGO_Escape>();
  auto* shutter = player_.Scene().FindFirst<Garage_Shutter>();
  if (!bomb || !shutter) return player_.Fail("no bomb or shutter in the level");
  Entity* bombEntity = &bomb->GetEntity();
  struct Part {
    const char* item;
    // A pointer to the getter lets one loop serve all four parts and ask the bomb afresh, before
    // fetching and again while fitting.
    bool (CSGO_Escape::*fitted)() const;
  };
  const Part parts[] = {{"Battery", &CSGO_Escape::_Get_Battery}, {"Display", &CSGO_Escape::_Get_Display},
                        {"Keypad", &CSGO_Escape::_Get_Keypad}, {"Wire", &CSGO_Escape::_Get_Wire}};
  // Once the bomb is set on the shutter only the blast and the walk remain. Before that, parts
  // already fitted and a code already entered are skipped, so a retry repeats no finished work.
  if (!shutter->is_Set) {
    for (const Part& part : parts) {
      if ((bomb->*part.fitted)()) continue;
      player_.SetDoing(std::string("garage: fetching the ") + part.item);
      if (!player_.Fetch(part.item)) return false;
      player_.SetDoing(std::string("garage: fitting the ") + part.item + " to the bomb");
      if (!player_.Use(bombEntity, player_.Centre(bombEntity), [&] { return (bomb->*part.fitted)(); })) return false;
      player_.Idle(5);
    }
    player_.Idle(2);
    if (!bomb->isCompleted) return player_.Fail("the bomb is not complete");
    if (!bomb->isCode_Done) {
      player_.SetDoing("garage: fetching the bomb code");
      if (!player_.Fetch("Bomb Code")) return false;
      player_.SetDoing("garage: entering the code");
      if (!player_.Use(bombEntity, player_.Centre(bombEntity), [&] { return bomb->isCode_Done; })) return false;
      player_.Idle(5);
    }
    player_.SetDoing("garage: carrying the bomb to the shutter");
    if (!player_.Fetch("Bomb")) return false;
    Entity* shutterEntity = &shutter->GetEntity();
    if (!player_.Use(shutterEntity, player_.Centre(shutterEntity), [&] { return shutter->is_Set; })) return false;
  }
  player_.SetDoing("garage: waiting for the blast");
  // Ends on the blast, on leaving the level or after 1200 steps. InLevel is tested before
  // isBlast_Done because the shutter, like the main door, belongs to the level.
  for (int i = 0; i < 60 * 20 && player_.InLevel() && !shutter->isBlast_Done; ++i) player_.Step();
  if (!player_.InLevel()) return true;
  if (!shutter->isBlast_Done) return player_.Fail("the shutter never blew");
  player_.Idle(2);
  player_.SetDoing("garage: walking out");
  if (!shutter->isEscape_Co &&
      !player_.WalkInto(shutter->GetTransform().Position(), shutter->_Box_Size, [shutter] { return shutter->isEscape_Co; }))
    return false;
  escapedBy_ = "garage";
  return true;
}

// A level left without an escape was a game over: the enemy won.
std::string Autoplay::Result() const {
  if (escaped_) return "escaped";
  // Being at the menu is not enough for "lost", since a run can also fail there before it reaches
  // the level; Ready must hold as well.
  return world_.GetScene().Name() == "MainMenu" && player_.Ready() ? "lost" : "failed";
}

std::string Autoplay::Summary() const {
  std::string s = std::string("autoplay: route=") + RouteName(route_) + " mode=" + mode_ +
                  " result=" + Result();
  if (escaped_) s += " by=" + escapedBy_;
  s += " frames=" + std::to_string(player_.Frames()) + " scene=" + world_.GetScene().Name();
  if (player_.Careful() && mode_ != "Practice") s += " " + player_.Tally();
  if (player_.Touch()) s += " touches=" + std::to_string(player_.Touch()->Touches());
  // Keeps the last 160 characters: a text of 200 starts at 40. The size test is needed because
  // size() is unsigned: 100 - 160 would wrap to a huge start, and substr would throw.
  if (!escaped_) s += " why=\"" + player_.Why().substr(player_.Why().size() > 160 ? player_.Why().size() - 160 : 0) + "\"";
  return s;
}

}  // namespace App::Autoplay
