// The rebindable controls in play: Cross_Input acts on the keys the player chose, at once; the
// choice outlives the world; a stored key that cannot be used leaves its control on its default
// and says why.
#include <filesystem>

#include "controls_fixture.h"
#include "game/player/control_bindings.h"
#include "game/player/cross_input.h"
#include "platform/core/settings_store.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Control_Bindings;
using Com::Vostrane::InputSystem::Cross_Input;

const char* kPlayer = R"({"entities": [
  {"id": 1, "name": "Controls", "components": [{"type": "TouchPad"}, {"type": "Cross_Input"}]}]})";

class BindingsTest : public ControlsTest::Fixture {
 protected:
  Cross_Input* In() { return world->GetScene().FindFirst<Cross_Input>(); }
  // Which of the player's flags a press of `k` raises in its frame.
  std::string Raised(Key k) {
    InputFrame f;
    f.down.set(static_cast<size_t>(k));
    Step(f);
    Cross_Input* in = In();
    std::string out;
    if (in->isHotKey) out += "action ";
    if (in->isUnloackKey) out += "unlock ";
    if (in->isDropObject) out += "drop ";
    if (in->isFire) out += "fire ";
    const bool crouch = in->isCrouch;
    InputFrame up;
    up.up.set(static_cast<size_t>(k));
    Step(up);
    if (crouch) {
      out += "crouch ";
      Tap(k);  // stand up again
    }
    return out;
  }
};

TEST_F(BindingsTest, RebindingActsAtOnceSwapsAndOutlivesTheWorld) {
  const std::string dir = testing::TempDir() + "hx_bindings";
  std::filesystem::remove_all(dir);
  Open(kPlayer, dir);
  EXPECT_EQ(Raised(Key::F), "action unlock ");
  EXPECT_EQ(Raised(Key::G), "drop ");
  EXPECT_EQ(Raised(Key::LeftControl), "crouch ");
  EXPECT_EQ(Raised(Key::Mouse0), "fire ");
  EXPECT_FALSE(world->Settings().HasKey("ActionKey")) << "defaults are stored without a rebinding";

  std::string note;
  ASSERT_EQ(Control_Bindings::Rebind(*world, Control_Bindings::Action, Key::E, note), KeyBindings::Result::Bound);
  ASSERT_EQ(Control_Bindings::Rebind(*world, Control_Bindings::Fire, Key::G, note), KeyBindings::Result::Swapped);
  EXPECT_EQ(Raised(Key::E), "action unlock ");
  EXPECT_EQ(Raised(Key::F), "");
  EXPECT_EQ(Raised(Key::G), "fire ");
  EXPECT_EQ(Raised(Key::Mouse0), "drop ");
  world->Settings().Flush();

  Open(kPlayer, dir);
  EXPECT_EQ(world->Settings().GetString("ActionKey"), "E");
  EXPECT_EQ(Raised(Key::E), "action unlock ");
  EXPECT_EQ(Raised(Key::Mouse0), "drop ");
  EXPECT_EQ(Raised(Key::LeftControl), "crouch ");

  Control_Bindings::ResetToDefaults(*world);
  EXPECT_EQ(Raised(Key::F), "action unlock ");
  for (const char* k : {"ActionKey", "DropKey", "CrouchKey", "FireKey"}) EXPECT_FALSE(world->Settings().HasKey(k)) << k;
  std::filesystem::remove_all(dir);
}

TEST_F(BindingsTest, AStoredKeyThatCannotBeUsedLeavesItsControlOnItsDefault) {
  struct Case {
    const char* what;
    void (*store)(SettingsStore&);
    Key action, drop;
    const char* says;
  };
  const Case cases[] = {
      {"not a string", [](SettingsStore& s) { s.SetFloat("ActionKey", 3); }, Key::F, Key::G,
       "\"ActionKey\" is not a key name; Action stays on F"},
      {"no such key", [](SettingsStore& s) { s.SetString("DropKey", "Banana"); }, Key::F, Key::G,
       "\"DropKey\" holds \"Banana\", which is no key"},
      {"a walking key", [](SettingsStore& s) { s.SetString("DropKey", "W"); }, Key::F, Key::G, "kept for walking"},
      {"the pause key", [](SettingsStore& s) { s.SetString("ActionKey", "Escape"); }, Key::F, Key::G, "pausing"},
      {"two controls on one key", [](SettingsStore& s) {
         s.SetString("ActionKey", "Q");
         s.SetString("DropKey", "Q");
       }, Key::Q, Key::G, "\"DropKey\" holds Q, which Action already has"},
      {"a good one beside a bad one", [](SettingsStore& s) {
         s.SetString("ActionKey", "R");
         s.SetString("DropKey", "");
       }, Key::R, Key::G, "\"DropKey\" holds \"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // No player yet: its first frame would read the keys before the test stores them.
    Open(R"({"entities": []})");
    c.store(world->Settings());
    const std::string problems = Control_Bindings::Install(*world);
    EXPECT_NE(problems.find(c.says), std::string::npos) << problems;
    EXPECT_EQ(Control_Bindings::LastProblems(), problems);
    EXPECT_EQ(Control_Bindings::KeyFor(*world, Control_Bindings::Action), c.action);
    EXPECT_EQ(Control_Bindings::KeyFor(*world, Control_Bindings::Drop), c.drop);
    EXPECT_EQ(Control_Bindings::KeyFor(*world, Control_Bindings::Fire), Key::Mouse0);
    // Once per world: a second look finds nothing new to say.
    EXPECT_EQ(Control_Bindings::Install(*world), "");
  }
  // The next rebinding rewrites the stored keys: the bad one goes, and so does the message.
  std::string note;
  Control_Bindings::Rebind(*world, Control_Bindings::Crouch, Key::C, note);
  EXPECT_FALSE(world->Settings().HasKey("DropKey"));
  EXPECT_EQ(world->Settings().GetString("ActionKey"), "R");
  EXPECT_EQ(Control_Bindings::LastProblems(), "");
}

}  // namespace
