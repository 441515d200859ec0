#include "app/random_play.h"

#include <string>

#include "game/frontend/btn_home.h"
#include "game/frontend/exit.h"
#include "game/player/setting_key.h"
#include "platform/advertising/advertising_system.h"
#include "platform/core/device.h"
#include "platform/core/entity.h"
#include "platform/core/script.h"
#include "platform/core/world.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"

namespace App {

using Platform::InputFrame;
using Platform::Key;
using Platform::TouchEvent;
using Platform::Vec2;
using Platform::World;

namespace {

constexpr Key kWalkKeys[] = {Key::W, Key::A, Key::S, Key::D};

Vec2 Centre(const Platform::Entity& e) {
  auto* r = e.GetComponent<Platform::RectTransform>();
  return r ? r->ScreenRect().Center() : Vec2{};
}

}  // namespace

RandomPlay::RandomPlay(uint64_t seed, long long frames, bool mobile) : rng_(seed), frames_(frames), mobile_(mobile) {}

std::vector<Vec2> RandomPlay::PressTargets(World& world) {
  std::vector<Vec2> out;
  const Platform::ScriptHook pointer =
      static_cast<Platform::ScriptHook>(Platform::kHookPointerDown | Platform::kHookPointerClick);
  for (auto& e : world.GetScene().Entities()) {
    if (!e->ActiveInHierarchy() || e->IsDestroyRequested() || !e->GetComponent<Platform::RectTransform>()) continue;
    // A player who quits ends the session, and one who goes home ends the game before it can
    // reach its later days; machine play goes on.
    if (e->Name().find("Quit") != std::string::npos || e->GetComponent<Com::Vostrane::UI::Exit>() ||
        e->GetComponent<Com::Vostrane::UI::BTN_Home>())
      continue;
    for (auto& c : e->Components()) {
      auto* s = dynamic_cast<Platform::Script*>(c.get());
      if (s && s->Overrides(pointer)) {
        out.push_back(Centre(*e));
        break;
      }
    }
  }
  if (auto* ads = world.GetSystem<Platform::AdvertisingSystem>())
    if (Platform::Entity* close = ads->CloseButton(); close && close->ActiveInHierarchy()) out.push_back(Centre(*close));
  return out;
}

void RandomPlay::SetKey(InputFrame& f, Key k, bool down) {
  if (held_.KeyHeld(k) == down) return;
  (down ? f.down : f.up).set(static_cast<size_t>(k));
}

bool RandomPlay::PausedLongEnough() {
  if (!Com::Vostrane::InputSystem::Setting_Key::isGame_Pause) {
    pausedFrames_ = 0;
    return false;
  }
  if (pausedFrames_++ == 0) pauseLimit_ = Int(120, 900);
  if (pausedFrames_ < pauseLimit_) return false;
  // Again after a while if that did not resume it (a panel over the pause panel takes one back).
  pausedFrames_ = 1;
  pauseLimit_ = Int(60, 240);
  return true;
}

void RandomPlay::NewIntent(World& world) {
  intentLeft_ = Int(20, 240);
  walk_.reset();
  // Mostly forward, as players do; sometimes sideways, back, or standing to listen.
  const int w = Int(0, 9);
  if (w <= 4) walk_.set(static_cast<size_t>(Key::W));
  if (w == 3) walk_.set(static_cast<size_t>(Key::A));
  if (w == 4) walk_.set(static_cast<size_t>(Key::D));
  if (w == 5) walk_.set(static_cast<size_t>(Key::S));
  if (w == 6) walk_.set(static_cast<size_t>(Chance(0.5) ? Key::A : Key::D));
  const float span = Chance(0.2) ? 18.0f : 5.0f;
  turn_ = {Uniform(-span, span), Uniform(-1.5f, 1.5f)};
  crouch_ = Chance(0.12);
  if (mobile_) {
    const float width = static_cast<float>(world.GetDevice().ScreenWidth());
    const float height = static_cast<float>(world.GetDevice().ScreenHeight());
    thumbBase_ = {Uniform(0.05f, 0.3f) * width, Uniform(0.1f, 0.4f) * height};
    // Mostly on the on-screen joystick, where a thumb walks; now and then anywhere on the left.
    if (auto* stick = world.GetScene().FindFirst<Platform::Joystick>(); stick && Chance(0.8))
      thumbBase_ = Centre(stick->GetEntity()) + Vec2{Uniform(-10, 10), Uniform(-10, 10)};
    lookAt_ = {Uniform(0.6f, 0.9f) * width, Uniform(0.3f, 0.7f) * height};
  }
}

void RandomPlay::DesktopFrame(World& world, InputFrame& f) {
  for (Key k : kWalkKeys) SetKey(f, k, walk_[static_cast<size_t>(k)]);
  SetKey(f, Key::LeftControl, crouch_);
  f.mouseDelta = turn_ + Vec2{Uniform(-1.0f, 1.0f), Uniform(-0.5f, 0.5f)};

  // F held from a tap to an unlock's length, G and the fire button as taps, Escape rarely.
  if (tapLeft_ > 0 && --tapLeft_ == 0) SetKey(f, tapKey_, false);
  if (tapLeft_ == 0) {
    if (Chance(1.0 / 50)) tapKey_ = Key::F, tapLeft_ = Chance(0.3) ? Int(60, 300) : Int(1, 6);
    else if (Chance(1.0 / 500)) tapKey_ = Key::G, tapLeft_ = Int(1, 4);
    else if (Chance(1.0 / 400)) tapKey_ = Key::Mouse0, tapLeft_ = Int(1, 4);
    else if (Chance(1.0 / 4000)) tapKey_ = Key::Escape, tapLeft_ = 1;
    if (PausedLongEnough()) tapKey_ = Key::Escape, tapLeft_ = 1;
    if (tapLeft_ > 0) SetKey(f, tapKey_, true);
  }

  // A press on something on screen: the pointer goes there, the button goes down and up.
  if (tapLeft_ == 0 && Chance(1.0 / 120)) {
    std::vector<Vec2> targets = PressTargets(world);
    if (!targets.empty()) {
      Vec2 at = targets[static_cast<size_t>(Int(0, static_cast<int>(targets.size()) - 1))];
      f.hasMousePosition = true;
      f.mousePosition = at + Vec2{Uniform(-4, 4), Uniform(-4, 4)};
      tapKey_ = Key::Mouse0;
      tapLeft_ = Int(1, 5);
      SetKey(f, Key::Mouse0, true);
    }
  }
}

void RandomPlay::TouchFrame(World& world, InputFrame& f) {
  const float width = static_cast<float>(world.GetDevice().ScreenWidth());
  const float height = static_cast<float>(world.GetDevice().ScreenHeight());
  auto inside = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x <= width && p.y <= height; };
  // A finger id that is up now and not begun in this frame either.
  auto freeId = [&] {
    int id = 1;
    while (held_.FingerDown(id) || id == thumb_ || id == look_ || id == pressFinger_) ++id;
    return id;
  };
  auto end = [&](int& finger) {
    if (finger < 0) return;
    f.touches.push_back({finger, TouchEvent::Kind::Ended, {}, false});
    finger = -1;
  };

  // The thumb: down on the left while the intent walks, pushed towards its direction.
  const bool walking = walk_.any();
  if (!walking) end(thumb_);
  if (walking && thumb_ < 0) {
    thumb_ = freeId();
    thumbAt_ = thumbBase_;
    f.touches.push_back({thumb_, TouchEvent::Kind::Began, thumbAt_, true});
  } else if (thumb_ >= 0) {
    Vec2 dir{walk_[static_cast<size_t>(Key::D)] ? 1.0f : walk_[static_cast<size_t>(Key::A)] ? -1.0f : 0.0f,
             walk_[static_cast<size_t>(Key::W)] ? 1.0f : walk_[static_cast<size_t>(Key::S)] ? -1.0f : 0.0f};
    thumbAt_ = thumbBase_ + dir * Uniform(40, 90);
    f.touches.push_back({thumb_, TouchEvent::Kind::MoveTo, thumbAt_, true});
  }

  // The look finger drags on the right half; it lifts when it would leave the screen.
  if (look_ < 0 && (turn_.x > 1 || turn_.x < -1)) {
    look_ = freeId();
    f.touches.push_back({look_, TouchEvent::Kind::Began, lookAt_, true});
  } else if (look_ >= 0) {
    Vec2 d = turn_ + Vec2{Uniform(-1, 1), Uniform(-0.5f, 0.5f)};
    if (inside(lookAt_ + d) && intentLeft_ > 1) {
      lookAt_ += d;
      f.touches.push_back({look_, TouchEvent::Kind::MoveBy, d, true});
    } else {
      end(look_);
    }
  }

  // Taps and holds on whatever takes a press: the action keys, buttons, the ad's close button.
  if (pressLeft_ > 0 && --pressLeft_ == 0) end(pressFinger_);
  // Back to the game from the pause panel (or from a panel over it, then the pause panel).
  if (pressLeft_ == 0 && pressFinger_ < 0 && PausedLongEnough()) {
    Platform::Entity* back = world.GetScene().FindByName("Controls Back Button");
    if (!back || !back->ActiveInHierarchy()) back = world.GetScene().FindByName("Back Button");
    if (back && back->ActiveInHierarchy()) {
      pressAt_ = Centre(*back);
      pressFinger_ = freeId();
      pressLeft_ = Int(1, 6);
      f.touches.push_back({pressFinger_, TouchEvent::Kind::Began, pressAt_, true});
    }
  }
  if (pressLeft_ == 0 && pressFinger_ < 0 && Chance(1.0 / 45)) {
    std::vector<Vec2> targets = PressTargets(world);
    if (!targets.empty()) {
      pressAt_ = targets[static_cast<size_t>(Int(0, static_cast<int>(targets.size()) - 1))] +
                 Vec2{Uniform(-4, 4), Uniform(-4, 4)};
      pressFinger_ = freeId();
      pressLeft_ = Chance(0.3) ? Int(60, 300) : Int(1, 6);
      f.touches.push_back({pressFinger_, TouchEvent::Kind::Began, pressAt_, true});
    }
  }
}

bool RandomPlay::NextFrame(World& world, InputFrame& out) {
  if (frames_ >= 0 && frame_ >= frames_) return false;
  if (--intentLeft_ <= 0) NewIntent(world);
  if (mobile_) TouchFrame(world, out);
  else DesktopFrame(world, out);
  held_.Observe(out);
  ++frame_;
  return true;
}

void RandomPlay::Release(InputFrame& out) {
  held_.ReleaseAll(out);
  held_.Observe(out);
  thumb_ = look_ = pressFinger_ = -1;
  tapLeft_ = pressLeft_ = 0;
  intentLeft_ = 0;
}

}  // namespace App
