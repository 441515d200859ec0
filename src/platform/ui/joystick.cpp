/*
 * Turns the position of the pointer holding the stick into a direction vector and moves the handle
 * to match. A press records the pointer id, Update() then polls that pointer through UiSystem, and
 * a release, a disable or a lost pointer ends in Release(), which zeroes both.
 */
#include "platform/ui/joystick.h"

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"

namespace Platform {

void Joystick::Fields(FieldVisitor& v) {
  v("handleRange", handleRange_);
  v("deadZone", deadZone_);
  v("handle", handle_);
}

void Joystick::Follow(Vec2 screen) {
  RectTransform* rt = GetEntity().GetComponent<RectTransform>();
  if (!rt) return;
  UiRect r = rt->ScreenRect();
  Vec2 radius = r.Size() * 0.5f;
  if (radius.x <= 0 || radius.y <= 0 || handleRange_ <= 0) return;
  Vec2 d = screen - r.Center();
  // Offset as a fraction of the range: radius 100, handleRange 0.5 and an offset of 25 give 0.5.
  Vec2 in{d.x / (radius.x * handleRange_), d.y / (radius.y * handleRange_)};
  float len = in.Length();
  if (len > 1) in = in / len;
  // Input beyond the dead zone is not rescaled, so it starts at the deadZone length, not at 0.
  if (len < deadZone_) in = {};
  input_ = in;
  if (RectTransform* h = handle_.Get()) {
    // Handle offset in the base's own units: radius in canvas units times the input.
    Vec2 local = rt->Rect().Size() * 0.5f;
    h->SetAnchoredPosition({in.x * local.x * handleRange_, in.y * local.y * handleRange_});
  }
}

void Joystick::Release() {
  pointerId_ = kNoPointer;
  input_ = {};
  if (RectTransform* h = handle_.Get()) h->SetAnchoredPosition({});
}

void Joystick::OnPointerDown(const PointerEventData& e) {
  pointerId_ = e.pointerId;
  Follow(e.position);
}

void Joystick::OnPointerUp(const PointerEventData& e) {
  // Another finger lifting must not let go of the stick.
  if (e.pointerId == pointerId_) Release();
}

void Joystick::OnDisable() { Release(); }

void Joystick::Update() {
  if (pointerId_ == kNoPointer) return;
  UiSystem* ui = GetWorld().GetSystem<UiSystem>();
  Vec2 p;
  if (!ui || !ui->PointerPosition(pointerId_, p)) {
    Release();
    return;
  }
  Follow(p);
}

}  // namespace Platform
