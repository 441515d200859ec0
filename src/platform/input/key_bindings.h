// KeyBindings: the keys of the game's named controls ("Action" on F, "Fire" on Mouse0, ...),
// which the player may move to other keys while playing. The game defines each control with its
// default key and reserves the keys it keeps for itself (walking, pausing). A key belongs to at
// most one control: binding a key another control has swaps the two, so no control is left
// without a key. Controller buttons are mapped onto default keys, and follow their control.
// Depends on nothing but the standard library and Key.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/input/key.h"

namespace Platform {

class KeyBindings {
 public:
  struct Binding {
    std::string name;
    Key defaultKey = Key::None;
    Key key = Key::None;
  };
  enum class Result { Bound, Swapped, Unchanged, Refused };

  // Adds a control on its default key (a control defined again keeps its current key). False
  // when the default is reserved or already another control's.
  bool Define(const std::string& name, Key defaultKey);
  // `use` says what the key does ("walking"), for the refusal.
  void Reserve(Key key, const std::string& use);

  bool Defined(std::string_view name) const { return Find(name) != nullptr; }
  // The control's key; `fallback` for a control never defined.
  Key KeyOf(std::string_view name, Key fallback = Key::None) const;
  // The control on `key`; empty when none.
  std::string ControlOn(Key key) const;
  // What a reserved key is kept for; empty when it is free to bind.
  std::string ReservedUse(Key key) const;

  // Moves control `name` to `key`. A key that another control has: the two swap. Refused for
  // Key::None, a reserved key or an unknown control. `note` says what happened, for the player.
  Result Bind(std::string_view name, Key key, std::string& note);
  void ResetToDefaults();
  bool AllDefault() const;

  // A key that stands for a control (a controller button mapped to the control's default key)
  // becomes the key the control is on now; any other key is itself.
  Key Follow(Key mapped) const;

  const std::vector<Binding>& Bindings() const { return bindings_; }

 private:
  Binding* Find(std::string_view name);
  const Binding* Find(std::string_view name) const;

  std::vector<Binding> bindings_;
  std::vector<std::pair<Key, std::string>> reserved_;
};

}  // namespace Platform
