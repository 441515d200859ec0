/*
 * Answers each query from the world's InputSystem and holds no state itself. The system is looked
 * up anew on each call, and a null result becomes false, zero, a default value or the caller's
 * fallback. Named axes come from the system's Axes and bound keys from its Bindings, while keys,
 * pointer, pad and touches come from its State.
 */
#include "platform/input/input.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace Platform {

namespace {
// Never creates the system: a query must not add a system while the world walks them.
InputSystem* Sys(const World& world) { return world.GetSystem<InputSystem>(); }
}  // namespace

bool Input::GetKey(const World& world, Key key) { auto* s = Sys(world); return s && s->State().Held(key); }
bool Input::GetKeyDown(const World& world, Key key) { auto* s = Sys(world); return s && s->State().Down(key); }
bool Input::GetKeyUp(const World& world, Key key) { auto* s = Sys(world); return s && s->State().Up(key); }
// Mouse buttons are looked up as keys, so the three button queries follow the same held, down and
// up state as the keyboard ones.
bool Input::GetMouseButton(const World& world, int button) { return GetKey(world, MouseButtonKey(button)); }
bool Input::GetMouseButtonDown(const World& world, int button) { return GetKeyDown(world, MouseButtonKey(button)); }
bool Input::GetMouseButtonUp(const World& world, int button) { return GetKeyUp(world, MouseButtonKey(button)); }
Vec2 Input::MousePosition(const World& world) { auto* s = Sys(world); return s ? s->State().MousePosition() : Vec2{}; }
Vec2 Input::MouseDelta(const World& world) { auto* s = Sys(world); return s ? s->State().MouseDelta() : Vec2{}; }
float Input::GetAxis(const World& world, std::string_view name) { auto* s = Sys(world); return s ? s->Axes().Value(name) : 0.0f; }
float Input::GetAxisRaw(const World& world, std::string_view name) { auto* s = Sys(world); return s ? s->Axes().RawValue(name) : 0.0f; }
// This is the same State value that a controller axis starts from, before its dead zone,
// sensitivity and inversion, so it can differ from GetAxis for the same stick.
float Input::GetPadAxis(const World& world, PadAxis axis) { auto* s = Sys(world); return s ? s->State().Pad(axis) : 0.0f; }
bool Input::GetPadButton(const World& world, PadButton b) { auto* s = Sys(world); return s && s->State().PadHeld(b); }
bool Input::GetPadButtonDown(const World& world, PadButton b) { auto* s = Sys(world); return s && s->State().PadDown(b); }
Key Input::BoundKey(const World& world, std::string_view name, Key fallback) {
  auto* s = Sys(world);
  // The fallback serves both cases, no system and no binding, so callers need no separate check.
  return s ? s->Bindings().KeyOf(name, fallback) : fallback;
}
bool Input::FocusLost(const World& world) { auto* s = Sys(world); return s && s->State().FocusLost(); }
int Input::TouchCount(const World& world) { auto* s = Sys(world); return s ? static_cast<int>(s->State().Touches().size()) : 0; }
Touch Input::GetTouch(const World& world, int index) {
  auto* s = Sys(world);
  // Tested as a signed number before the cast below, which would turn -1 into a huge index. Valid
  // indexes run from 0 to TouchCount() - 1.
  if (!s || index < 0 || index >= static_cast<int>(s->State().Touches().size())) return Touch{};
  return s->State().Touches()[static_cast<size_t>(index)];
}
// Without a system the request is dropped, not kept for one created later; the same goes for
// SetCursorVisible.
void Input::SetCursorLocked(World& world, bool locked) { if (auto* s = Sys(world)) s->SetCursorLocked(locked); }
void Input::SetCursorVisible(World& world, bool visible) { if (auto* s = Sys(world)) s->SetCursorVisible(visible); }
bool Input::CursorLocked(const World& world) { auto* s = Sys(world); return s && s->CursorLocked(); }
bool Input::MouseAsTouch(const World& world) { auto* s = Sys(world); return s && s->Mobile(); }

}  // namespace Platform
