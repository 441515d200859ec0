#include "game/controls/pad_menu_focus.h"

#include <cmath>

#include "game/controls/controls_panel.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"

namespace Com::Vostrane::UI {

using namespace Platform;

namespace {

constexpr float kStickPush = 0.5f;       // how far the stick goes before it counts as a step
constexpr float kFirstRepeat = 0.4f;     // seconds held before the focus moves on by itself
constexpr float kRepeat = 0.15f;
constexpr float kFocusLift = 0.4f;       // how far the focused button's colour goes towards white

bool Clickable(const Entity* e) {
  for (auto& c : e->Components())
    if (auto* s = dynamic_cast<const Script*>(c.get()); s && s->IsLive() && s->Overrides(kHookPointerClick))
      return true;
  return false;
}

// The button a click at a point goes to: the nearest clickable entity from the hit up.
Entity* ClickTarget(Entity* hit) {
  for (Entity* e = hit; e; e = e->Parent())
    if (Clickable(e)) return e;
  return nullptr;
}

bool CaptionedBack(const Entity* e) {
  for (TextLabel* t : e->GetComponentsInChildren<TextLabel>())
    if (t->Text() == "Back") return true;
  return false;
}

}  // namespace

std::vector<Pad_Menu_Focus::Candidate> Pad_Menu_Focus::Candidates() const {
  std::vector<Candidate> out;
  UiSystem* ui = GetWorld().GetSystem<UiSystem>();
  if (!ui) return out;
  for (Script* s : GetScene().Scripts()) {
    if (!s->IsLive() || !s->Overrides(kHookPointerClick)) continue;
    Entity* e = &s->GetEntity();
    if (!e->ActiveInHierarchy() || e->IsDestroyRequested()) continue;
    auto* rect = e->GetComponent<RectTransform>();
    auto* image = e->GetComponent<Image>();
    if (!rect || !image || !image->RaycastTarget()) continue;
    const UiRect r = rect->ScreenRect();
    const Vec2 centre = r.Center();
    // Off the screen (a panel slid away), covered by another panel, or not laid out yet: not a choice.
    if (centre.x < 0 || centre.y < 0 || centre.x > static_cast<float>(GetWorld().GetDevice().ScreenWidth()) ||
        centre.y > static_cast<float>(GetWorld().GetDevice().ScreenHeight()))
      continue;
    if (ClickTarget(ui->Raycast(centre)) != e) continue;
    bool seen = false;
    for (const Candidate& c : out) seen = seen || c.entity == e;
    if (!seen) out.push_back({e, centre});
  }
  return out;
}

Entity* Pad_Menu_Focus::Focused() const { return focused_.Get(); }

void Pad_Menu_Focus::OnDisable() { Focus(nullptr); }

void Pad_Menu_Focus::Focus(Entity* e) {
  if (Image* old = tinted_.Get()) old->SetColor(Color(restColor_.r, restColor_.g, restColor_.b, old->GetColor().a));
  tinted_ = Ref<Image>();
  focused_ = Ref<Entity>(e);
  if (!e) return;
  if (Image* img = e->GetComponent<Image>()) {
    tinted_ = Ref<Image>(img);
    restColor_ = img->GetColor();
    auto lift = [](float c) { return c + (1.0f - c) * kFocusLift; };
    img->SetColor(Color(lift(restColor_.r), lift(restColor_.g), lift(restColor_.b), restColor_.a));
  }
}

void Pad_Menu_Focus::Move(const std::vector<Candidate>& all, Vec2 d) {
  const Candidate* from = nullptr;
  for (const Candidate& c : all)
    if (c.entity == focused_.Get()) from = &c;
  if (!from) {
    // The first step only shows where the focus is: the top, then the left, button.
    const Candidate* best = nullptr;
    for (const Candidate& c : all)
      if (!best || c.centre.y > best->centre.y + 1 || (std::fabs(c.centre.y - best->centre.y) <= 1 &&
                                                        c.centre.x < best->centre.x))
        best = &c;
    if (best) Focus(best->entity);
    return;
  }
  const Candidate* best = nullptr;
  float bestScore = 0;
  for (const Candidate& c : all) {
    if (&c == from) continue;
    const Vec2 off{c.centre.x - from->centre.x, c.centre.y - from->centre.y};
    const float along = off.x * d.x + off.y * d.y;
    if (along <= 1) continue;
    const float across = std::fabs(off.x * d.y - off.y * d.x);
    // Straight ahead beats nearer but off to the side.
    const float score = along + 2 * across;
    if (!best || score < bestScore) {
      best = &c;
      bestScore = score;
    }
  }
  if (best) Focus(best->entity);
}

Vec2 Pad_Menu_Focus::Steer() {
  const World& w = GetWorld();
  // Down as well as held: a tap may go down and up within one frame.
  auto pressed = [&](PadButton b) { return Input::GetPadButton(w, b) || Input::GetPadButtonDown(w, b); };
  const struct {
    PadButton button;
    Vec2 direction;
  } dpad[] = {{PadButton::DPadUp, {0, 1}}, {PadButton::DPadDown, {0, -1}}, {PadButton::DPadLeft, {-1, 0}},
              {PadButton::DPadRight, {1, 0}}};
  Vec2 want{};
  bool fresh = false;
  for (const auto& d : dpad)
    if (pressed(d.button)) {
      want = d.direction;
      fresh = Input::GetPadButtonDown(w, d.button);
      break;
    }
  if (want == Vec2{}) {
    const float x = Input::GetPadAxis(w, PadAxis::LeftX), y = Input::GetPadAxis(w, PadAxis::LeftY);
    if (std::fabs(x) >= kStickPush || std::fabs(y) >= kStickPush)
      want = std::fabs(x) > std::fabs(y) ? Vec2{x > 0 ? 1.0f : -1.0f, 0} : Vec2{0, y > 0 ? 1.0f : -1.0f};
  }
  if (want == Vec2{}) {
    held_ = {};
    return {};
  }
  if (want != held_ || fresh) {
    held_ = want;
    repeatIn_ = kFirstRepeat;
    return want;
  }
  // Paused menus run at time scale 0: the real seconds count.
  repeatIn_ -= w.GetTime().UnscaledDeltaTime();
  if (repeatIn_ > 0) return {};
  repeatIn_ = kRepeat;
  return want;
}

void Pad_Menu_Focus::Click(Entity* e, Vec2 at) {
  PointerEventData data;
  data.position = data.pressPosition = at;
  data.pointerPress = e;
  data.hit = e;
  // As a mouse click: press, release, click, each to the scripts that take it.
  for (ScriptHook hook : {kHookPointerDown, kHookPointerUp, kHookPointerClick}) {
    for (size_t i = 0; i < e->Components().size(); ++i) {
      auto* s = dynamic_cast<Script*>(e->Components()[i].get());
      if (!s || !s->IsLive() || !s->Overrides(hook) || !e->ActiveInHierarchy()) continue;
      if (hook == kHookPointerDown) s->OnPointerDown(data);
      else if (hook == kHookPointerUp) s->OnPointerUp(data);
      else s->OnPointerClick(data);
    }
  }
}

void Pad_Menu_Focus::Update() {
  // The mouse took over (in a menu or looking round in play): its player sees the menus as
  // they were.
  if (Input::MouseDelta(GetWorld()) != Vec2{}) {
    if (focused_) Focus(nullptr);
    padInUse_ = false;
  }
  // In play the cursor is locked and the pad's buttons are the player's.
  if (Input::CursorLocked(GetWorld())) {
    if (focused_) Focus(nullptr);
    held_ = {};
    // Played with the pad, the pause panel opens with a focus.
    for (int b = 0; b < kPadButtonCount; ++b)
      padInUse_ = padInUse_ || Input::GetPadButtonDown(GetWorld(), static_cast<PadButton>(b));
    for (PadAxis a : {PadAxis::LeftX, PadAxis::LeftY, PadAxis::RightX, PadAxis::RightY})
      padInUse_ = padInUse_ || std::fabs(Input::GetPadAxis(GetWorld(), a)) >= kStickPush;
    return;
  }
  const Vec2 step = Steer();
  const bool press = Input::GetPadButtonDown(GetWorld(), PadButton::A);
  const bool back = Input::GetPadButtonDown(GetWorld(), PadButton::B);
  if (step != Vec2{} || press || back) padInUse_ = true;
  if (!padInUse_ && !focused_) return;
  // A controls panel waiting for a key takes every press (and the B that ends the wait).
  if (Controls_Panel* p = Controls_Panel::Shown(GetWorld()); p && p->TakesThisFramesInput()) return;
  const std::vector<Candidate> all = Candidates();
  const Candidate* current = nullptr;
  for (const Candidate& c : all)
    if (c.entity == focused_.Get()) current = &c;
  // The focused button went (its panel closed): the focus goes with it, to the new panel's
  // first button while the pad is in use.
  if (focused_ && !current) Focus(nullptr);
  if (!focused_ && padInUse_ && step == Vec2{} && !press && !back) {
    Move(all, {});
    return;
  }
  if (step != Vec2{}) {
    Move(all, step);
    return;
  }
  if (back) {
    for (const Candidate& c : all)
      if (CaptionedBack(c.entity)) {
        Click(c.entity, c.centre);
        return;
      }
    return;
  }
  if (press) {
    if (!current) {
      Move(all, {0, -1});
      return;
    }
    Click(current->entity, current->centre);
  }
}

}  // namespace Com::Vostrane::UI
