// Control_Bindings: the keyboard-and-mouse scheme's four rebindable controls (action, drop,
// crouch, fire), their default keys and where the settings store keeps the player's choice
// ("ActionKey", "DropKey", "CrouchKey", "FireKey": key names such as "F" or "Mouse0"). The
// first read in a world defines them in the input system's KeyBindings, keeps the walking,
// pause and guide-view keys out of reach and applies the stored keys; a stored key that cannot
// be used is logged and the control keeps its default.
#pragma once

#include <string>

#include "platform/input/key.h"
#include "platform/input/key_bindings.h"

namespace Platform {
class World;
}

namespace Com::Vostrane::InputSystem {

class Control_Bindings {
 public:
  enum Control { Action, Drop, Crouch, Fire, Count };
  struct Info {
    const char* name;      // the control's name in KeyBindings
    const char* storeKey;  // its settings-store key
    Platform::Key defaultKey;
  };
  static const Info& Of(Control c);

  // The key the control is on now (its default when the world has no input system).
  static Platform::Key KeyFor(Platform::World& world, Control c);
  // Defines the controls and applies the stored keys, once per world. The problems found with
  // the stored keys, one line each; empty when there were none or it ran before.
  static std::string Install(Platform::World& world);
  // What the last Install found wrong with the stored keys (for the controls panel).
  static const std::string& LastProblems() { return lastProblems_; }

  // Moves the control to `key` (swapping with a control that has it), stores the change and
  // says what happened in `note`.
  static Platform::KeyBindings::Result Rebind(Platform::World& world, Control c, Platform::Key key,
                                              std::string& note);
  // Every control back on its default key; the stored keys go.
  static void ResetToDefaults(Platform::World& world);

 private:
  static void Store(Platform::World& world);
  static inline std::string lastProblems_;
};

}  // namespace Com::Vostrane::InputSystem
