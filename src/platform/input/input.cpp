#include "platform/input/input.h"

#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace Platform {

namespace {
// Never creates the system: a query must not add a system while the world walks them.
InputSystem* Sys() {
  World* w = World::Current();
  return w ? w->GetSystem<InputSystem>() : nullptr;
}
}  // namespace

bool Input::GetKey(Key key) { auto* s = Sys(); return s && s->State().Held(key); }
bool Input::GetKeyDown(Key key) { auto* s = Sys(); return s && s->State().Down(key); }
bool Input::GetKeyUp(Key key) { auto* s = Sys(); return s && s->State().Up(key); }
bool Input::GetMouseButton(int button) { return GetKey(MouseButtonKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseButtonKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseButtonKey(button)); }
Vec2 Input::MousePosition() { auto* s = Sys(); return s ? s->State().MousePosition() : Vec2{}; }
Vec2 Input::MouseDelta() { auto* s = Sys(); return s ? s->State().MouseDelta() : Vec2{}; }
float Input::GetAxis(std::string_view name) { auto* s = Sys(); return s ? s->Axes().Value(name) : 0.0f; }
float Input::GetAxisRaw(std::string_view name) { auto* s = Sys(); return s ? s->Axes().RawValue(name) : 0.0f; }
int Input::TouchCount() { auto* s = Sys(); return s ? static_cast<int>(s->State().Touches().size()) : 0; }
Touch Input::GetTouch(int index) {
  auto* s = Sys();
  if (!s || index < 0 || index >= static_cast<int>(s->State().Touches().size())) return Touch{};
  return s->State().Touches()[static_cast<size_t>(index)];
}
void Input::SetCursorLocked(bool locked) { if (auto* s = Sys()) s->SetCursorLocked(locked); }
void Input::SetCursorVisible(bool visible) { if (auto* s = Sys()) s->SetCursorVisible(visible); }
bool Input::CursorLocked() { auto* s = Sys(); return s && s->CursorLocked(); }
bool Input::MouseAsTouch() { auto* s = Sys(); return s && s->Mobile(); }

}  // namespace Platform
