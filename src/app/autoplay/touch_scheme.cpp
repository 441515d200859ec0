#include "app/autoplay/touch_scheme.h"

#include <cmath>

#include "game/player/crouch_key.h"
#include "game/player/drop_key.h"
#include "game/player/fire_key.h"
#include "game/player/hot_key.h"
#include "game/player/touch_pad.h"
#include "game/player/unlock_key.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/ui/joystick.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace App::Autoplay {

using Platform::Entity;
using Platform::InputFrame;
using Platform::Key;
using Platform::TouchEvent;
using Platform::Vec2;
using namespace Com::Vostrane::InputSystem;

namespace {

// A tap waits this many frames for its key to show.
constexpr int kTapWait = 6;
// The project's "Mouse X"/"Mouse Y" axes scale a pixel by 2 (assets/input/axes.json); the look
// pad reads a finger's pixels as they are.
constexpr float kLookScale = 2.0f;

bool Has(const Platform::KeySet& s, Key k) { return s[static_cast<size_t>(k)]; }

}  // namespace

bool TouchScheme::Holding() const {
  return thumb_.down || look_.down || hot_.down || unlock_.down || tap_.down || click_.down;
}

void TouchScheme::Begin(InputFrame& f, Finger& finger, Vec2 at) {
  f.touches.push_back({finger.id, TouchEvent::Kind::Began, at, true});
  finger.down = true;
  finger.at = at;
  ++touches_;
}

void TouchScheme::Move(InputFrame& f, Finger& finger, Vec2 to) {
  if (to == finger.at) return;
  f.touches.push_back({finger.id, TouchEvent::Kind::MoveTo, to, true});
  finger.at = to;
}

void TouchScheme::End(InputFrame& f, Finger& finger) {
  if (!finger.down) return;
  f.touches.push_back({finger.id, TouchEvent::Kind::Ended, finger.at, true});
  finger.down = false;
}

void TouchScheme::LiftAll(InputFrame& f) {
  for (Finger* finger : {&thumb_, &look_, &hot_, &unlock_, &tap_, &click_}) End(f, *finger);
  walk_ = back_ = unlockWanted_ = false;
  hotWait_ = drop_ = crouch_ = fire_ = {};
}

bool TouchScheme::Centre(Entity* e, Vec2& out) {
  auto* rect = e ? e->GetComponent<Platform::RectTransform>() : nullptr;
  if (!rect) return false;
  out = rect->ScreenRect().Center();
  return true;
}

template <class T>
Entity* TouchScheme::Shown(Platform::World& world) {
  for (T* t : world.GetScene().FindAll<T>())
    if (t->GetEntity().ActiveInHierarchy() && t->GetEntity().template GetComponent<Platform::RectTransform>())
      return &t->GetEntity();
  return nullptr;
}

template <class T>
bool TouchScheme::TapOn(Platform::World& world, InputFrame& f, Finger& finger) {
  Vec2 at;
  if (!Centre(Shown<T>(world), at)) return false;
  Begin(f, finger, at);
  return true;
}

// A point on the right half where no control takes the finger: the look pad's.
bool TouchScheme::LookSpot(Platform::World& world, Vec2& out) const {
  const auto* ui = world.GetSystem<Platform::UiSystem>();
  const float w = static_cast<float>(world.GetDevice().ScreenWidth());
  const float h = static_cast<float>(world.GetDevice().ScreenHeight());
  for (float fx : {0.72f, 0.62f, 0.82f})
    for (float fy : {0.55f, 0.7f, 0.4f}) {
      const Vec2 p{fx * w, fy * h};
      if (!ui || !ui->Raycast(p)) {
        out = p;
        return true;
      }
    }
  return false;
}

void TouchScheme::Translate(Platform::World& world, InputFrame& f) {
  const Platform::KeySet down = f.down, up = f.up;
  // Taps put down last frame lift now.
  const bool hotFree = !hot_.down, tapFree = !tap_.down;
  End(f, hot_);
  End(f, tap_);

  // A click at a point (a button on the menu, an ad's close button): a finger there.
  if (f.hasMousePosition && Has(down, Key::Mouse0)) Begin(f, click_, f.mousePosition);
  else if (Has(up, Key::Mouse0) && click_.down) End(f, click_);
  else if (Has(down, Key::Mouse0)) fire_.left = kTapWait;

  // Walking: the thumb on the joystick, pushed all the way up (or down).
  if (Has(down, Key::W)) walk_ = true;
  if (Has(up, Key::W)) walk_ = false;
  if (Has(down, Key::S)) back_ = true;
  if (Has(up, Key::S)) back_ = false;
  Entity* stick = Shown<Platform::Joystick>(world);
  Vec2 centre;
  if ((walk_ || back_) && Centre(stick, centre)) {
    const Platform::UiRect r = stick->GetComponent<Platform::RectTransform>()->ScreenRect();
    const float reach = (r.max.y - r.min.y) * 0.6f;
    if (!thumb_.down) Begin(f, thumb_, centre);
    else Move(f, thumb_, centre + Vec2{0, walk_ ? reach : -reach});
  } else {
    End(f, thumb_);
  }

  // Looking: one finger stays on the look pad and drags by the mouse's movement.
  const bool pad = world.GetScene().FindFirst<TouchPad>() != nullptr;
  const Vec2 d = f.mouseDelta * kLookScale;
  if (!pad) {
    End(f, look_);
  } else if (!look_.down) {
    if (LookSpot(world, lookHome_)) Begin(f, look_, lookHome_);
  } else if (d.x != 0 || d.y != 0) {
    const Vec2 to = look_.at + d;
    const float w = static_cast<float>(world.GetDevice().ScreenWidth());
    // Lifted before it runs off the pad; put down at home again next frame.
    if (std::fabs(to.x - lookHome_.x) > 0.15f * w || std::fabs(to.y - lookHome_.y) > 0.15f * w) End(f, look_);
    else Move(f, look_, to);
  }

  // F: a tap on the action key and a hold on the unlock key, as the one key does both.
  if (Has(down, Key::F)) {
    hotWait_.left = kTapWait;
    unlockWanted_ = true;
  }
  if (Has(up, Key::F) && !Has(down, Key::F)) {
    unlockWanted_ = false;
    End(f, unlock_);
  }
  if (hotWait_.left > 0 && hotFree) hotWait_.left = TapOn<Hot_Key>(world, f, hot_) ? 0 : hotWait_.left - 1;
  if (unlockWanted_ && !unlock_.down) {
    Vec2 at;
    if (Centre(Shown<Unlock_Key>(world), at)) Begin(f, unlock_, at);
  }

  // G, left Control and the fire button: taps, one finger, one at a time.
  if (Has(down, Key::G)) drop_.left = kTapWait;
  if (Has(down, Key::LeftControl)) crouch_.left = kTapWait;
  if (tapFree) {
    if (drop_.left > 0) drop_.left = TapOn<Drop_Key>(world, f, tap_) ? 0 : drop_.left - 1;
    else if (crouch_.left > 0) crouch_.left = TapOn<Crouch_Key>(world, f, tap_) ? 0 : crouch_.left - 1;
    else if (fire_.left > 0) fire_.left = TapOn<Fire_Key>(world, f, tap_) ? 0 : fire_.left - 1;
  }

  f.down.reset();
  f.up.reset();
  f.mouseDelta = {};
  f.hasMousePosition = false;
}

}  // namespace App::Autoplay
