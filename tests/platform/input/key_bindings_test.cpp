// Rebinding the game's named controls: a key belongs to one control at most (taking another's
// key swaps the two), reserved keys are refused, and controller buttons follow their control.
#include <gtest/gtest.h>

#include "platform/input/key_bindings.h"

using namespace Platform;

namespace {

KeyBindings Game() {
  KeyBindings b;
  b.Reserve(Key::W, "walking");
  b.Reserve(Key::Escape, "pausing");
  EXPECT_TRUE(b.Define("Action", Key::F));
  EXPECT_TRUE(b.Define("Drop", Key::G));
  EXPECT_TRUE(b.Define("Fire", Key::Mouse0));
  return b;
}

}  // namespace

TEST(KeyBindings, BindSwapOrRefuseAndNeverTwoControlsOnOneKey) {
  struct Case {
    const char* what;
    const char* control;
    Key key;
    KeyBindings::Result result;
    Key action, drop, fire;
    const char* noteHas;
  };
  const Case cases[] = {
      {"a free key", "Drop", Key::Q, KeyBindings::Result::Bound, Key::F, Key::Q, Key::Mouse0, "Drop is now on Q"},
      {"another control's key swaps", "Action", Key::G, KeyBindings::Result::Swapped, Key::G, Key::F, Key::Mouse0,
       "Drop moved to F"},
      {"a mouse button", "Action", Key::Mouse0, KeyBindings::Result::Swapped, Key::Mouse0, Key::G, Key::F,
       "Fire moved to F"},
      {"its own key", "Fire", Key::Mouse0, KeyBindings::Result::Unchanged, Key::F, Key::G, Key::Mouse0, "stays"},
      {"a walking key", "Drop", Key::W, KeyBindings::Result::Refused, Key::F, Key::G, Key::Mouse0, "kept for walking"},
      {"the pause key", "Fire", Key::Escape, KeyBindings::Result::Refused, Key::F, Key::G, Key::Mouse0, "pausing"},
      {"no key", "Fire", Key::None, KeyBindings::Result::Refused, Key::F, Key::G, Key::Mouse0, "cannot"},
      {"an unknown control", "Jump", Key::Q, KeyBindings::Result::Refused, Key::F, Key::G, Key::Mouse0, "Jump"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    KeyBindings b = Game();
    std::string note;
    EXPECT_EQ(b.Bind(c.control, c.key, note), c.result);
    EXPECT_NE(note.find(c.noteHas), std::string::npos) << note;
    EXPECT_EQ(b.KeyOf("Action"), c.action);
    EXPECT_EQ(b.KeyOf("Drop"), c.drop);
    EXPECT_EQ(b.KeyOf("Fire"), c.fire);
    // Whatever happened, every key is held by one control at most.
    for (const auto& x : b.Bindings())
      for (const auto& y : b.Bindings()) {
        if (&x == &y) continue;
        EXPECT_NE(x.key, y.key) << x.name << " and " << y.name;
      }
  }
}

TEST(KeyBindings, DefinitionsDefaultsAndControllerButtonsFollowTheirControl) {
  KeyBindings b = Game();
  // A default that is reserved or taken is refused; defining again keeps the current key.
  EXPECT_FALSE(b.Define("Walk", Key::W));
  EXPECT_FALSE(b.Define("Other", Key::G));
  EXPECT_EQ(b.KeyOf("Walk", Key::A), Key::A);
  std::string note;
  b.Bind("Action", Key::E, note);
  EXPECT_TRUE(b.Define("Action", Key::F));
  EXPECT_EQ(b.KeyOf("Action"), Key::E);
  EXPECT_EQ(b.ControlOn(Key::E), "Action");
  EXPECT_EQ(b.ControlOn(Key::F), "");
  EXPECT_FALSE(b.AllDefault());

  // A pad button mapped to F (the action's default) now presses E; unbound keys stay.
  EXPECT_EQ(b.Follow(Key::F), Key::E);
  EXPECT_EQ(b.Follow(Key::G), Key::G);
  EXPECT_EQ(b.Follow(Key::Space), Key::Space);
  b.Bind("Drop", Key::E, note);  // Drop takes E from Action, which gets G
  EXPECT_EQ(b.KeyOf("Action"), Key::G);
  EXPECT_EQ(b.Follow(Key::F), Key::G);
  EXPECT_EQ(b.Follow(Key::G), Key::E);

  b.ResetToDefaults();
  EXPECT_TRUE(b.AllDefault());
  EXPECT_EQ(b.Follow(Key::F), Key::F);
}
