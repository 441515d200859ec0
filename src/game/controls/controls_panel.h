// Controls_Panel: the pause menu's page of key bindings. Each control's button
// (Control_Key_Button) shows its key; a click on one waits for the next key or mouse button,
// which the control then moves to (a key another control has swaps with it; walking, pausing
// and guide keys are refused) and which is stored at once. Escape cancels the wait; with no
// wait, Escape (or the pad's B on the Back button) goes back to the settings panel. The
// message line says what happened.
#pragma once

#include <string>

#include "game/player/control_bindings.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class TextLabel;
class World;
}

namespace Com::Vostrane::UI {

class Controls_Panel : public Platform::Script {
 public:
  Platform::Ref<Platform::Entity> _Settings_Panel;
  Platform::Ref<Platform::TextLabel> _Message;

  ~Controls_Panel() override;
  void Fields(Platform::FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  void BeginCapture(InputSystem::Control_Bindings::Control c);
  bool Capturing() const { return capturing_ >= 0; }
  // Waiting for a key, or the wait ended this frame: the frame's presses were the panel's.
  bool TakesThisFramesInput() const;
  // The panel shown in `world`, if any (a lookup that costs nothing, for every frame).
  static Controls_Panel* Shown(const Platform::World& world);
  InputSystem::Control_Bindings::Control CapturedControl() const {
    return static_cast<InputSystem::Control_Bindings::Control>(capturing_);
  }
  // Back to the settings panel.
  void Back();
  void Defaults();
  const std::string& Message() const { return message_; }

 private:
  void Say(const std::string& text);
  void Capture();
  void EndCapture();

  int capturing_ = -1;
  long long captureFrame_ = -1;
  long long captureEndFrame_ = -1;
  long long shownFrame_ = -1;
  std::string message_;
  static inline Controls_Panel* shown_ = nullptr;
};

}  // namespace Com::Vostrane::UI
