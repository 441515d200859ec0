/*
 * Keeps a fixed table of controls and moves their keys between the settings store and the input
 * system's bindings. Install does the setup once per world: it reserves keys, defines the
 * controls, then applies the stored keys that pass its checks. The other entry points call it
 * before they touch the bindings, and changes are written back by Store.
 */
#include "game/player/control_bindings.h"

#include <array>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"

namespace Com::Vostrane::InputSystem {

using namespace Platform;

namespace {

// Of indexes this table with the enum value, so the rows must stay in the order of Control.
constexpr std::array<Control_Bindings::Info, Control_Bindings::Count> kControls = {{
    {"Action", "ActionKey", Key::F},
    {"Drop", "DropKey", Key::G},
    {"Crouch", "CrouchKey", Key::LeftControl},
    {"Fire", "FireKey", Key::Mouse0},
}};

// A value no key name can be, to tell "not a string" from a stored string.
const std::string kNotAString = "\x01";

}  // namespace

const Control_Bindings::Info& Control_Bindings::Of(Control c) { return kControls[static_cast<size_t>(c)]; }

Key Control_Bindings::KeyFor(World& world, Control c) {
  auto* input = world.GetSystem<Platform::InputSystem>();
  if (!input) return Of(c).defaultKey;
  // An undefined control means the setup has not run in this world yet, so a plain read can
  // trigger it.
  if (!input->Bindings().Defined(Of(c).name)) Install(world);
  return input->Bindings().KeyOf(Of(c).name, Of(c).defaultKey);
}

std::string Control_Bindings::Install(World& world) {
  auto* input = world.GetSystem<Platform::InputSystem>();
  // Escape is reserved first of all, so it marks a world whose bindings are set up (even one
  // whose axes file left a control without its default key).
  if (!input || !input->Bindings().ReservedUse(Key::Escape).empty()) return "";
  KeyBindings& b = input->Bindings();
  b.Reserve(Key::Escape, "pausing");
  for (const AxisDefinition& d : input->Axes().Definitions()) {
    if (d.source != AxisDefinition::Source::Keys) continue;
    const bool walk = d.name == "Horizontal" || d.name == "Vertical";
    // All four keys of a key axis are reserved before the controls are defined, so that Define can
    // turn down a default that clashes with them.
    for (Key k : {d.positive, d.negative, d.altPositive, d.altNegative}) b.Reserve(k, walk ? "walking" : d.name);
  }
  b.Reserve(Key::F3, "the guide view");
  for (const Info& c : kControls)
    if (!b.Define(c.name, c.defaultKey))
      Log::Warning(std::string("controls: ") + c.name + " cannot have " + KeyLabel(c.defaultKey) +
                   ", which the axes file gives to walking; it stays there and cannot be moved");

  SettingsStore& store = world.Settings();
  std::string problems;
  std::array<Key, Count> stored{};
  for (size_t i = 0; i < kControls.size(); ++i) {
    const Info& c = kControls[i];
    if (!store.HasKey(c.storeKey)) continue;
    // The sentinel comes back when the stored value is not a string, which gives that case its own
    // message.
    const std::string value = store.GetString(c.storeKey, kNotAString);
    Key k = value == kNotAString ? Key::None : KeyFromName(value);
    std::string why;
    if (value == kNotAString) why = "is not a key name";
    else if (k == Key::None) why = "holds \"" + value + "\", which is no key";
    else if (std::string use = b.ReservedUse(k); !use.empty()) why = "holds " + value + ", which is kept for " + use;
    // Only earlier rows are compared, so the first one wins: with "H" stored for both Action and
    // Drop, Action takes H and Drop stays on G.
    for (size_t j = 0; j < i && why.empty(); ++j)
      if (stored[j] == k) why = "holds " + value + ", which " + kControls[j].name + " already has";
    if (!why.empty()) {
      problems += std::string(problems.empty() ? "" : "\n") + "settings: \"" + c.storeKey + "\" " + why + "; " +
                  c.name + " stays on " + KeyLabel(c.defaultKey);
      continue;
    }
    stored[i] = k;
    std::string note;
    b.Bind(c.name, k, note);
  }
  if (!problems.empty()) Log::Warning(problems);
  lastProblems_ = problems;
  return problems;
}

KeyBindings::Result Control_Bindings::Rebind(World& world, Control c, Key key, std::string& note) {
  auto* input = world.GetSystem<Platform::InputSystem>();
  if (!input) {
    note = "no input";
    return KeyBindings::Result::Refused;
  }
  // The stored keys must be in force before the change, because Store rewrites all of them from
  // the current bindings.
  Install(world);
  KeyBindings::Result r = input->Bindings().Bind(Of(c).name, key, note);
  // A swap moves two controls, so the whole table is stored rather than just this one.
  if (r == KeyBindings::Result::Bound || r == KeyBindings::Result::Swapped) Store(world);
  return r;
}

void Control_Bindings::ResetToDefaults(World& world) {
  auto* input = world.GetSystem<Platform::InputSystem>();
  if (!input) return;
  Install(world);
  input->Bindings().ResetToDefaults();
  Store(world);
}

// Keys on their default are not stored, so a player who never rebinds has none of them.
void Control_Bindings::Store(World& world) {
  // Every stored key is rewritten from what is in force: the bad ones are gone.
  lastProblems_.clear();
  // Used below without a null check: both callers have already made sure that the input system
  // exists.
  auto* input = world.GetSystem<Platform::InputSystem>();
  SettingsStore& store = world.Settings();
  for (const Info& c : kControls) {
    const Key k = input->Bindings().KeyOf(c.name, c.defaultKey);
    if (k == c.defaultKey) {
      // A key left over from an earlier choice would be applied again by the next Install.
      if (store.HasKey(c.storeKey)) store.DeleteKey(c.storeKey);
    } else {
      store.SetString(c.storeKey, KeyName(k));
    }
  }
}

}  // namespace Com::Vostrane::InputSystem
