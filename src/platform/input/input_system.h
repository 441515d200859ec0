// InputSystem: frame step 1. In windowed runs it drains SDL's event queue (keyboard, mouse,
// fingers, game controllers as they come and go, quit, window size and focus); with a replay set it takes each frame's
// input from an input script instead. Either way the frame's raw input (InputFrame) is applied
// to the InputState and the named axes, and written to the recording when one is set.
// Game code reads it through the Input facade (input.h).
// Depends on core, device (Screen) and, in its source only, SDL2.
#pragma once

#include <memory>
#include <string>

#include "platform/core/system.h"
#include "platform/input/input_axes.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_script.h"
#include "platform/input/input_state.h"
#include "platform/input/key_bindings.h"

namespace Platform {

class InputSystem final : public System {
 public:
  static constexpr int kOrder = -100;

  explicit InputSystem(World& world);
  ~InputSystem() override;

  int Order() const override { return kOrder; }
  void PollInput() override;

  // Input of every frame from an input script (docs/input-scripts.md). The script's header may
  // set the screen size and the touch scheme; call after the command line's own settings.
  // False with the reason (file and line) in `error`.
  bool SetReplayFile(const std::string& path, std::string& error);
  bool SetReplayText(const std::string& text, const std::string& label, std::string& error);
  bool Replaying() const { return replaying_; }
  // True once every frame of the replay has been fed.
  bool ReplayFinished() const { return replaying_ && frame_ >= replay_.Length(); }
  // Real seconds the next frame took when it was recorded (0 when the script does not say).
  float NextReplayDeltaTime() const;

  // Writes every frame's input to `path` in the same format, headed by the screen size and the
  // touch scheme as they are at the first recorded frame. False when it cannot be opened.
  bool SetRecordFile(const std::string& path, std::string& error);
  void StopRecording();

  // The touch scheme on a desktop: the left mouse button drives finger 0.
  void SetMobile(bool mobile) { state_.SetMouseAsTouch(mobile); }
  bool Mobile() const { return state_.MouseAsTouch(); }

  // Tests and tools feed frames by hand (consumed by the next PollInput, before any replay).
  void QueueFrame(const InputFrame& frame) { queued_ = frame; hasQueued_ = true; }

  // Replaces the axes from text (tests) or a file; the built-in set stands until then.
  bool LoadAxes(const std::string& text, const std::string& label, std::string& error);
  // Why assets/input/axes.json was refused; empty when it loaded or is absent.
  const std::string& AxesError() const { return axesError_; }

  void SetCursorLocked(bool locked);
  void SetCursorVisible(bool visible);
  bool CursorLocked() const { return cursorLocked_; }
  bool CursorVisible() const { return cursorVisible_; }

  // The game's rebindable controls; controller buttons follow them.
  KeyBindings& Bindings() { return bindings_; }
  const KeyBindings& Bindings() const { return bindings_; }

  const InputState& State() const { return state_; }
  const InputAxes& Axes() const { return axes_; }
  // Frames polled so far; the frame being played is Frame() - 1.
  long long Frame() const { return frame_; }

 private:
  struct Device;
  void PollDevice(InputFrame& frame, bool inputFromDevice);

  InputState state_;
  InputAxes axes_;
  KeyBindings bindings_;
  std::string axesError_;
  InputScript replay_;
  bool replaying_ = false;
  InputFrame current_;
  InputFrame queued_;
  bool hasQueued_ = false;
  long long frame_ = 0;
  std::unique_ptr<Device> device_;
  std::string recordPath_;
  std::string recordBuffer_;
  bool recording_ = false;
  bool recordHeaderPending_ = false;
  bool cursorLocked_ = false;
  bool cursorVisible_ = true;
};

}  // namespace Platform
