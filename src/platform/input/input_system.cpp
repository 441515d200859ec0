/*
 * Builds one InputFrame per PollInput call and feeds it to the state, then the axes, then the
 * recording. A hand-queued frame comes first, then the replay, then live SDL events. When SDL is
 * not the source, a windowed run still drains its queue, so the window can be closed. Device keeps
 * what must outlast a frame: open controllers, finger ids, trigger positions and the recording
 * file. frame_ picks the replay frame and numbers the recorded one, so it moves on only at the end
 * of PollInput.
 */
#include "platform/input/input_system.h"

#include <cstdio>
#include <set>
#include <utility>
#include <vector>

#include <SDL.h>

#include "platform/core/log.h"
#include "platform/core/world.h"

namespace Platform {

namespace {

// Works by offset inside runs that are consecutive in both enums: SDL_SCANCODE_3 is two past
// SDL_SCANCODE_1, so it gives Alpha1 + 2 = Alpha3. Zero needs its own case because SDL puts it
// after 9 while Key puts it before Alpha1. Scancodes name physical positions, so the player's
// keyboard layout does not change the result.
Key KeyFromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return static_cast<Key>(static_cast<int>(Key::A) + (sc - SDL_SCANCODE_A));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<Key>(static_cast<int>(Key::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<Key>(static_cast<int>(Key::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return Key::Alpha0;
    case SDL_SCANCODE_SPACE: return Key::Space;
    case SDL_SCANCODE_RETURN: return Key::Return;
    case SDL_SCANCODE_ESCAPE: return Key::Escape;
    case SDL_SCANCODE_TAB: return Key::Tab;
    case SDL_SCANCODE_BACKSPACE: return Key::Backspace;
    case SDL_SCANCODE_DELETE: return Key::Delete;
    case SDL_SCANCODE_LSHIFT: return Key::LeftShift;
    case SDL_SCANCODE_RSHIFT: return Key::RightShift;
    case SDL_SCANCODE_LCTRL: return Key::LeftControl;
    case SDL_SCANCODE_RCTRL: return Key::RightControl;
    case SDL_SCANCODE_LALT: return Key::LeftAlt;
    case SDL_SCANCODE_RALT: return Key::RightAlt;
    case SDL_SCANCODE_UP: return Key::UpArrow;
    case SDL_SCANCODE_DOWN: return Key::DownArrow;
    case SDL_SCANCODE_LEFT: return Key::LeftArrow;
    case SDL_SCANCODE_RIGHT: return Key::RightArrow;
    default: return Key::None;
  }
}

// Returns -1 for a button without a PadButton; callers must drop it before using the result as a
// bit index.
int PadButtonFromSdl(Uint8 b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return static_cast<int>(PadButton::A);
    case SDL_CONTROLLER_BUTTON_B: return static_cast<int>(PadButton::B);
    case SDL_CONTROLLER_BUTTON_X: return static_cast<int>(PadButton::X);
    case SDL_CONTROLLER_BUTTON_Y: return static_cast<int>(PadButton::Y);
    case SDL_CONTROLLER_BUTTON_BACK: return static_cast<int>(PadButton::Back);
    case SDL_CONTROLLER_BUTTON_GUIDE: return static_cast<int>(PadButton::Guide);
    case SDL_CONTROLLER_BUTTON_START: return static_cast<int>(PadButton::Start);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return static_cast<int>(PadButton::LeftStick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return static_cast<int>(PadButton::RightStick);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return static_cast<int>(PadButton::LeftShoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return static_cast<int>(PadButton::RightShoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return static_cast<int>(PadButton::DPadUp);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return static_cast<int>(PadButton::DPadDown);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return static_cast<int>(PadButton::DPadLeft);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return static_cast<int>(PadButton::DPadRight);
    default: return -1;
  }
}

// Returns -1 for an unknown axis. PollDevice subtracts LeftTrigger from the result to index a
// two-element array, so the two triggers must stay adjacent and last in PadAxis.
int PadAxisFromSdl(Uint8 a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return static_cast<int>(PadAxis::LeftX);
    case SDL_CONTROLLER_AXIS_LEFTY: return static_cast<int>(PadAxis::LeftY);
    case SDL_CONTROLLER_AXIS_RIGHTX: return static_cast<int>(PadAxis::RightX);
    case SDL_CONTROLLER_AXIS_RIGHTY: return static_cast<int>(PadAxis::RightY);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return static_cast<int>(PadAxis::LeftTrigger);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return static_cast<int>(PadAxis::RightTrigger);
    default: return -1;
  }
}

}  // namespace

struct InputSystem::Device {
  // Set by the first PollDevice call, which does the one-time pointer and controller setup.
  bool controllersReady = false;
  std::vector<SDL_GameController*> controllers;
  // SDL finger ids to the small ids the game sees.
  std::vector<std::pair<SDL_FingerID, int>> fingers;
  // Whether each trigger was past the halfway point at its last event, left then right. It turns
  // an analogue value into single press and release edges.
  bool triggerHeld[2] = {false, false};
  FILE* record = nullptr;

  // The record handle is non-null here only if StopRecording has not already closed it.
  ~Device() {
    for (SDL_GameController* c : controllers) SDL_GameControllerClose(c);
    if (record) std::fclose(record);
  }
  // Gives -1 for a finger whose landing was not taken in, for example one that touched down while
  // a replay was supplying the input.
  int FingerId(SDL_FingerID f) const {
    for (auto& [sdl, id] : fingers)
      if (sdl == f) return id;
    return -1;
  }
};

// The file is probed first so that a missing axes.json is no error; only one that exists and fails
// to load fills axesError_.
InputSystem::InputSystem(World& world) : System(world), device_(std::make_unique<Device>()) {
  std::string path = world.Assets().PathOf("input/axes.json");
  std::string error;
  if (FILE* probe = std::fopen(path.c_str(), "rb")) {
    std::fclose(probe);
    if (!axes_.LoadFile(path, error)) {
      axesError_ = error;
      Log::Error(error + "; using the built-in axes");
    }
  }
}

// Recording stops first, while device_ still holds the file. The mouse is released only if SDL
// video is still up.
InputSystem::~InputSystem() {
  StopRecording();
  if (cursorLocked_ && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(SDL_FALSE);
}

bool InputSystem::LoadAxes(const std::string& text, const std::string& label, std::string& error) {
  return axes_.Load(text, label, error);
}

// Parses into a local script, so a refused text leaves the current replay and frame count
// untouched. Header settings are applied only after the parse succeeds.
bool InputSystem::SetReplayText(const std::string& text, const std::string& label, std::string& error) {
  InputScript script;
  // Once the axes are known, a replay that names another axis is refused.
  if (!axes_.Definitions().empty()) {
    std::set<std::string> names;
    for (const AxisDefinition& d : axes_.Definitions()) names.insert(d.name);
    // Must come before Parse, which does the refusing.
    script.SetKnownAxes(std::move(names));
  }
  if (!script.Parse(text, label, error)) return false;
  replay_ = std::move(script);
  replaying_ = true;
  // Replay frames are looked up by frame_, so playback has to start from zero.
  frame_ = 0;
  const InputScriptHeader& h = replay_.Header();
  if (h.screenWidth > 0) world_.GetDevice().SetScreenSize(h.screenWidth, h.screenHeight);
  if (h.mobile) SetMobile(*h.mobile);
  // A run without --seed drew its seed from the OS; the recording kept it.
  if (h.seed) world_.GetRandom().Seed(*h.seed);
  return true;
}

// Reads the whole file as raw bytes and hands it to SetReplayText, with the path as the label for
// its errors.
bool InputSystem::SetReplayFile(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    error = path + ": cannot be read";
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  return SetReplayText(text, path, error);
}

// Peeks at the frame the next PollInput will play, without advancing. Gives 0 when nothing is
// replaying or the script has no such frame.
float InputSystem::NextReplayDeltaTime() const {
  if (!replaying_) return 0;
  InputFrame next;
  return replay_.FrameAt(frame_, next) ? next.deltaTime : 0.0f;
}

// Ends any recording in progress before opening the new file, so on failure nothing is being
// recorded. Opening truncates an existing file.
bool InputSystem::SetRecordFile(const std::string& path, std::string& error) {
  StopRecording();
  device_->record = std::fopen(path.c_str(), "wb");
  if (!device_->record) {
    error = path + ": cannot be written";
    return false;
  }
  recordPath_ = path;
  recording_ = true;
  recordHeaderPending_ = true;
  recordBuffer_.clear();
  return true;
}

// Does nothing when idle, so callers need not check. Writes out the tail PollInput has not flushed
// yet, then clears the handle so ~Device does not close it a second time.
void InputSystem::StopRecording() {
  if (!recording_) return;
  if (!recordBuffer_.empty()) std::fwrite(recordBuffer_.data(), 1, recordBuffer_.size(), device_->record);
  std::fclose(device_->record);
  device_->record = nullptr;
  recordBuffer_.clear();
  recording_ = false;
}

// The wanted state is remembered even in a headless run, where SDL is left alone, so CursorLocked
// answers the same either way.
void InputSystem::SetCursorLocked(bool locked) {
  if (locked == cursorLocked_) return;
  cursorLocked_ = locked;
  if (!world_.Headless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE);
}

void InputSystem::SetCursorVisible(bool visible) {
  if (visible == cursorVisible_) return;
  cursorVisible_ = visible;
  if (!world_.Headless() && SDL_WasInit(SDL_INIT_VIDEO)) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

// Each event passes through two switches. The first handles quit and resize whatever the source;
// the second runs only when fromDevice is true. Otherwise the remaining events are taken off the
// queue and dropped, so real keys cannot mix with replayed or queued input.
void InputSystem::PollDevice(InputFrame& f, bool fromDevice) {
  Device& d = *device_;
  if (!d.controllersReady) {
    // Set before the attempt, so a failed controller start warns once and is not retried each
    // frame. When it succeeds, SDL queues an added event for each pad already plugged in, and the
    // loop below opens them.
    d.controllersReady = true;
    // Where the pointer already is, before it first moves.
    int mx = 0, my = 0;
    SDL_GetMouseState(&mx, &my);
    f.hasMousePosition = fromDevice;
    // SDL counts y down from the top and the game counts up from the bottom: at height 720, y 100
    // becomes 620.
    f.mousePosition = {static_cast<float>(mx), static_cast<float>(world_.GetDevice().ScreenHeight() - my)};
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) Log::Warning(std::string("no game controllers: ") + SDL_GetError());
  }
  const int h = world_.GetDevice().ScreenHeight();
  const int w = world_.GetDevice().ScreenWidth();
  // Unmapped keys arrive as Key::None and stop here. Presses and releases go into separate sets,
  // so a tap that starts and ends within one frame keeps both edges.
  auto key = [&](Key k, bool down) {
    if (k == Key::None) return;
    (down ? f.down : f.up).set(static_cast<size_t>(k));
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT: f.quit = true; break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          f.hasScreenSize = true;
          f.screenWidth = e.window.data1;
          f.screenHeight = e.window.data2;
        }
        break;
      default: break;
    }
    if (!fromDevice) continue;
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) f.focusLost = true;
        break;
      case SDL_APP_WILLENTERBACKGROUND: f.focusLost = true; break;
      case SDL_KEYDOWN:
        // The system's auto-repeat is skipped, so a held key gives one press.
        if (!e.key.repeat) key(KeyFromScancode(e.key.keysym.scancode), true);
        break;
      case SDL_KEYUP: key(KeyFromScancode(e.key.keysym.scancode), false); break;
      case SDL_MOUSEMOTION:
        // Fingers arrive as touches; their synthetic mouse copies would count twice.
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        f.hasMousePosition = true;
        f.mousePosition = {static_cast<float>(e.motion.x), static_cast<float>(h - e.motion.y)};
        // Movement is summed because one frame can hold several motion events: xrel 3 then 5 gives
        // 8. The position just keeps the latest value.
        f.mouseDelta += Vec2{static_cast<float>(e.motion.xrel), static_cast<float>(-e.motion.yrel)};
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        if (e.button.which == SDL_TOUCH_MOUSEID) break;
        // SDL numbers the middle button before the right one, the game after it. Other buttons
        // give -1, which MouseButtonKey turns into Key::None.
        int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
                : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
        f.hasMousePosition = true;
        f.mousePosition = {static_cast<float>(e.button.x), static_cast<float>(h - e.button.y)};
        key(MouseButtonKey(b), e.type == SDL_MOUSEBUTTONDOWN);
        break;
      }
      case SDL_FINGERDOWN: {
        // An id is taken while a finger maps to it or the previous frame's state still lists it.
        // If finger 0 lifts and another lands in the same poll, the mapping is gone but state_
        // still has 0, so the newcomer gets 1 and the two touches stay apart.
        auto taken = [&](int id) {
          for (auto& entry : d.fingers)
            if (entry.second == id) return true;
          return state_.FindTouch(id) != nullptr;
        };
        int id = 0;
        while (taken(id)) ++id;
        d.fingers.emplace_back(e.tfinger.fingerId, id);
        // SDL gives finger positions as fractions of the window: at 1280 by 720, (0.25, 0.25)
        // becomes (320, 540).
        f.touches.push_back({id, TouchEvent::Kind::Began, {e.tfinger.x * w, (1 - e.tfinger.y) * h}, true});
        break;
      }
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int id = d.FingerId(e.tfinger.fingerId);
        if (id < 0) break;
        Vec2 p{e.tfinger.x * w, (1 - e.tfinger.y) * h};
        if (e.type == SDL_FINGERMOTION) {
          f.touches.push_back({id, TouchEvent::Kind::MoveTo, p, true});
        } else {
          f.touches.push_back({id, TouchEvent::Kind::Ended, p, true});
          for (size_t i = 0; i < d.fingers.size(); ++i)
            if (d.fingers[i].first == e.tfinger.fingerId) {
              d.fingers.erase(d.fingers.begin() + static_cast<long>(i));
              break;
            }
        }
        break;
      }
      case SDL_CONTROLLERDEVICEADDED:
        // SDL sends button and axis events only for controllers that are open. Here `which` is a
        // device index, while in the removed event it is an instance id, hence the joystick lookup
        // there.
        if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) d.controllers.push_back(c);
        break;
      case SDL_CONTROLLERDEVICEREMOVED:
        for (size_t i = 0; i < d.controllers.size(); ++i) {
          SDL_Joystick* j = SDL_GameControllerGetJoystick(d.controllers[i]);
          if (j && SDL_JoystickInstanceID(j) == e.cdevice.which) {
            SDL_GameControllerClose(d.controllers[i]);
            d.controllers.erase(d.controllers.begin() + static_cast<long>(i));
            break;
          }
        }
        // The last pad pulled out lets go of everything it held, or the player would walk on.
        if (d.controllers.empty()) {
          for (int a = 0; a < kPadAxisCount; ++a) f.SetPad(a, 0);
          for (int b = 0; b < kPadButtonCount; ++b) {
            // state_ still holds the previous frame, so this releases the buttons the game
            // believes are down, along with the keys they stand for.
            if (!state_.PadHeld(static_cast<PadButton>(b))) continue;
            f.padUp.set(static_cast<size_t>(b));
            key(bindings_.Follow(axes_.ControllerButtonKey(PadButtonName(b))), false);
          }
          for (int t = 0; t < 2; ++t) {
            if (!d.triggerHeld[t]) continue;
            // Cleared so that the next pull on a reconnected pad counts as a new press.
            d.triggerHeld[t] = false;
            key(bindings_.Follow(axes_.ControllerButtonKey(t == 0 ? "LeftTrigger" : "RightTrigger")), false);
          }
        }
        break;
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      {
        const int b = PadButtonFromSdl(e.cbutton.button);
        if (b < 0) break;
        const bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
        (down ? f.padDown : f.padUp).set(static_cast<size_t>(b));
        // A pad button also acts as a key. If it is mapped to F and the control with default F now
        // sits on G, Follow makes it press G.
        key(bindings_.Follow(axes_.ControllerButtonKey(PadButtonName(b))), down);
        break;
      }
      case SDL_CONTROLLERAXISMOTION: {
        int a = PadAxisFromSdl(e.caxis.axis);
        if (a < 0) break;
        // The raw range is -32768 to 32767, so the lowest value lands just under -1 and is
        // clamped.
        float v = e.caxis.value / 32767.0f;
        if (v < -1) v = -1;
        // Sticks report down as positive; the game wants up positive.
        if (a == static_cast<int>(PadAxis::LeftY) || a == static_cast<int>(PadAxis::RightY)) v = -v;
        f.SetPad(a, v);
        if (a >= static_cast<int>(PadAxis::LeftTrigger)) {
          int t = a - static_cast<int>(PadAxis::LeftTrigger);
          // A raw value of 16384 is the first to count as pressed; 16383 gives slightly less than
          // 0.5.
          bool held = v > 0.5f;
          // Motion events keep coming while a trigger moves; only crossing the threshold produces
          // a key edge.
          if (held != d.triggerHeld[t]) {
            d.triggerHeld[t] = held;
            key(bindings_.Follow(axes_.ControllerButtonKey(t == 0 ? "LeftTrigger" : "RightTrigger")), held);
          }
        }
        break;
      }
      default: break;
    }
  }
}

void InputSystem::PollInput() {
  InputFrame& f = current_;
  const bool device = !world_.Headless() && SDL_WasInit(SDL_INIT_VIDEO);
  if (hasQueued_) {
    // Takes the place of the replay frame with this number, since frame_ advances at the end
    // either way.
    f = queued_;
    hasQueued_ = false;
    if (device) {
      InputFrame extra;
      PollDevice(extra, false);
      f.quit = f.quit || extra.quit;
    }
  } else if (replaying_) {
    replay_.FrameAt(frame_, f);
    if (device) {
      // The window still closes and resizes during a replay.
      InputFrame extra;
      PollDevice(extra, false);
      f.quit = f.quit || extra.quit;
      // A size given by the script wins over the real window's.
      if (extra.hasScreenSize && !f.hasScreenSize) {
        f.hasScreenSize = true;
        f.screenWidth = extra.screenWidth;
        f.screenHeight = extra.screenHeight;
      }
    }
  } else {
    // current_ still holds the last frame and PollDevice only adds to it, so old presses would
    // repeat without this.
    f.Clear();
    if (device) PollDevice(f, true);
  }
  // Headless frames are always 1/60 s; only a windowed run's real frame times are worth keeping.
  if (!replaying_) f.deltaTime = world_.Headless() ? 0.0f : world_.GetTime().UnscaledDeltaTime();

  // Done before the recording header below reads the size back from the device.
  if (f.hasScreenSize) world_.GetDevice().SetScreenSize(f.screenWidth, f.screenHeight);
  // The axes are computed from the state, so it must be updated first.
  state_.Apply(f);
  axes_.Update(state_, world_.GetTime().UnscaledDeltaTime());
  if (f.quit) world_.RequestQuit();

  if (recording_) {
    if (recordHeaderPending_) {
      // Written with the first frame, so options set after SetRecordFile still count.
      recordHeaderPending_ = false;
      InputScriptHeader h;
      h.screenWidth = world_.GetDevice().ScreenWidth();
      h.screenHeight = world_.GetDevice().ScreenHeight();
      h.mobile = Mobile();
      // SetReplayText seeds the generator with this value, so a replay draws the same random
      // numbers.
      h.seed = world_.GetRandom().SeedValue();
      InputScript::AppendHeader(recordBuffer_, h);
    }
    InputScript::AppendFrame(recordBuffer_, frame_, f);
    // Frames collect in memory and reach the file once past 65536 bytes; StopRecording writes what
    // is left.
    if (recordBuffer_.size() > 64 * 1024) {
      std::fwrite(recordBuffer_.data(), 1, recordBuffer_.size(), device_->record);
      recordBuffer_.clear();
    }
  }
  ++frame_;
}

}  // namespace Platform
