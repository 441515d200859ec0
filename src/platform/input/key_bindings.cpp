/*
 * Keeps a list of controls, each with a default and a current key, plus a list of reserved keys.
 * Define and Bind check both lists, so two controls never share a key, and Follow relies on
 * defaults being unique.
 */
#include "platform/input/key_bindings.h"

namespace Platform {

KeyBindings::Binding* KeyBindings::Find(std::string_view name) {
  for (Binding& b : bindings_)
    if (b.name == name) return &b;
  return nullptr;
}

const KeyBindings::Binding* KeyBindings::Find(std::string_view name) const {
  for (const Binding& b : bindings_)
    if (b.name == name) return &b;
  return nullptr;
}

bool KeyBindings::Define(const std::string& name, Key defaultKey) {
  if (Find(name)) return true;
  if (defaultKey == Key::None || !ReservedUse(defaultKey).empty()) return false;
  // Both keys are checked: with Action moved from F to G, a new control can take neither. Sharing
  // G would clash now, sharing F after a reset or in Follow.
  for (const Binding& b : bindings_)
    if (b.key == defaultKey || b.defaultKey == defaultKey) return false;
  bindings_.push_back({name, defaultKey, defaultKey});
  return true;
}

void KeyBindings::Reserve(Key key, const std::string& use) {
  // The first use given for a key stands.
  if (key == Key::None || !ReservedUse(key).empty()) return;
  reserved_.emplace_back(key, use);
}

Key KeyBindings::KeyOf(std::string_view name, Key fallback) const {
  const Binding* b = Find(name);
  return b ? b->key : fallback;
}

std::string KeyBindings::ControlOn(Key key) const {
  for (const Binding& b : bindings_)
    if (b.key == key) return b.name;
  return "";
}

std::string KeyBindings::ReservedUse(Key key) const {
  for (auto& [k, use] : reserved_)
    if (k == key) return use;
  return "";
}

KeyBindings::Result KeyBindings::Bind(std::string_view name, Key key, std::string& note) {
  Binding* b = Find(name);
  if (!b) {
    note = "there is no control \"" + std::string(name) + "\"";
    return Result::Refused;
  }
  if (key == Key::None) {
    note = "that key cannot be used";
    return Result::Refused;
  }
  if (std::string use = ReservedUse(key); !use.empty()) {
    note = KeyLabel(key) + " is kept for " + use;
    return Result::Refused;
  }
  if (b->key == key) {
    note = b->name + " stays on " + KeyLabel(key);
    return Result::Unchanged;
  }
  for (Binding& other : bindings_) {
    if (&other == b || other.key != key) continue;
    // The other control takes this one's old key before it is overwritten: with Action on F and
    // Fire on Mouse0, binding Action to Mouse0 puts Fire on F.
    other.key = b->key;
    b->key = key;
    note = b->name + " is now on " + KeyLabel(key) + "; " + other.name + " moved to " + KeyLabel(other.key);
    return Result::Swapped;
  }
  b->key = key;
  note = b->name + " is now on " + KeyLabel(key);
  return Result::Bound;
}

void KeyBindings::ResetToDefaults() {
  // Cannot create duplicates, since Define keeps defaults distinct.
  for (Binding& b : bindings_) b.key = b.defaultKey;
}

bool KeyBindings::AllDefault() const {
  for (const Binding& b : bindings_)
    if (b.key != b.defaultKey) return false;
  return true;
}

// Searches by default key, not current key, so a swap of F and G sends F to G and G to F.
Key KeyBindings::Follow(Key mapped) const {
  for (const Binding& b : bindings_)
    if (b.defaultKey == mapped) return b.key;
  return mapped;
}

}  // namespace Platform
