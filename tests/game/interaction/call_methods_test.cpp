/*
 * Drives the player's interaction code with key frames and checks what is shown and what changes
 * in the world. Scenes are assembled as JSON text from a target ahead of the camera and, where
 * wanted, an item in the hand. The fixture loads them and runs five frames, so ray, hand and
 * controller have settled before a test acts. Tests then press keys, let frames pass and read
 * component fields, active UI entities and the message text. Two tables cover which keys show for
 * a target and which held item works on it; the remaining tests cover timing, consumption and the
 * action key.
 */
#include <gtest/gtest.h>

#include <functional>

#include "game/enemy/piano.h"
#include "game/escape/box_locker.h"
#include "game/escape/chain_lock.h"
#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "game/escape/lever_on_off.h"
#include "game/escape/lockbaseclass.h"
#include "game/house/cabinet_controller.h"
#include "game/house/door.h"
#include "interaction_fixture.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/image.h"

using namespace InteractionTest;
using namespace Com::Vostrane::Player;
using Platform::Key;

namespace {

// Item gives its marker the id after its own, and Scene uses 101 for the entity that DoorRed
// points at. A pickable item placed at kTarget therefore must not go through Scene, which would
// add a second 101. The held item takes 200 and 201.
constexpr int kTarget = 100;
constexpr int kHeldItem = 200;

// The extra text lands inside the fields object straight after _Timer, so it has to bring its own
// leading comma. The 50 is the work an unlock starts with, and the checks below compare against
// it.
std::string Lock(const char* type, const std::string& extra = "") {
  return R"({"type": ")" + std::string(type) + R"(", "fields": {"_Unlock_Timer": 50, "_Timer": 1)" + extra + "}}";
}
const std::string kBomb = R"({"type": "CSGO_Escape"})";
const std::string kShutter = R"({"type": "Garage_Shutter"})";
const std::string kLever = R"({"type": "lever_On_Off"})";
// DoorRed refers to entity 101, so this target has to be loaded through Scene, which adds that
// entity.
const std::string kDoor = R"({"type": "Door", "fields": {"Door_Open_Rotation": [0, 90, 0], "Door_Open_Timer": 0.2,
    "DoorRed": {"entity": 101}, "DoorAreaSize": [0.1, 0.1, 0.1], "l_Player": ["Player"]}}, {"type": "AudioSource"})";

// Returns comma-joined entities without enclosing brackets, because Room appends them to its own
// list. The target's box is 0.4 deep and centred 1.5 m ahead, so its near face is at 1.3 m, inside
// the fixture's ray range of 2. An empty held string leaves the hand empty.
std::string Scene(const std::string& targetComps, const std::string& held, const std::string& tag = "Untagged") {
  std::string s = Target(kTarget, "Target", targetComps, 1.5f, "Interactable", tag) +
                  R"(, {"id": 101, "name": "Red", "position": [9, 0, 9]})";
  if (!held.empty()) s += ", " + Held(kHeldItem, held);
  return s;
}

// Work still to be done, so a smaller number means more progress. Looking the script up by its
// base class lets one helper serve the different locks. The result is dereferenced unchecked, so
// the target must carry a lock script.
float Work(Fixture& f) { return f.On<LOCKBASECLASS>(kTarget)->_Unlock_Timer; }

}  // namespace

TEST(CallMethodsTest, KeysAndIconFollowWhatIsLookedAt) {
  struct Case {
    const char* what;
    std::string scene;
    bool unlockKey, hotKey, icon;
  };
  // In the pickable row the shelf's top is at 1 + 0.45 = 1.45, exactly the underside of the item's
  // box (1.5 - 0.05), so the item rests on the view's centre line instead of falling out of it.
  const Case cases[] = {
      {"nothing", "", false, false, false},
      {"a locked chain", Scene(Lock("Chain_Lock"), ""), true, false, true},
      {"a released chain", Scene(Lock("Chain_Lock", R"(, "isUnlock": true, "isPickUp": true)"), ""), false, true, true},
      // Unlocked but not yet released: the key goes at once.
      {"an unlocked box", Scene(Lock("Box_Locker", R"(, "isUnlock": true, "Count_Timer": 100)"), ""), false, true, true},
      {"a locked padlock", Scene(Lock("PadLock"), ""), true, false, true},
      {"a door", Scene(kDoor, ""), false, true, true},
      {"a pickable item",
       Item(kTarget, "Saw", kEye + Platform::Vec3{0, 0, 1.2f}) +
           R"(, {"id": 90, "name": "Shelf", "position": [0, 1, 1.2], "components": [{"type": "BoxCollider",
             "fields": {"size": [1, 0.9, 0.6]}}]})",
       false, true, true},
      {"an empty lever mount", Scene(kLever, ""), true, false, true},
      {"a fitted lever mount", Scene(R"({"type": "lever_On_Off", "fields": {"islever": true}})", ""), false, true, true},
      {"the bomb", Scene(kBomb, ""), true, false, true},
      {"the shutter", Scene(kShutter, ""), true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new world per row keeps one target's state out of the next. No further frames are needed,
    // since those run by Load already bring the keys and the icon up to date.
    Fixture f = Load(c.scene);
    EXPECT_EQ(f.Shown(kUnlockKey), c.unlockKey);
    EXPECT_EQ(f.Shown(kHotKey), c.hotKey);
    EXPECT_EQ(f.Shown(kIcon), c.icon);
  }
}

// The hand is empty, so no unlocking work gets done: holding the key is enough by itself to hide
// the icon.
TEST(CallMethodsTest, TheIconHidesWhileTheUnlockKeyIsHeld) {
  Fixture f = Load(Scene(Lock("Chain_Lock"), ""));
  ASSERT_TRUE(f.Shown(kIcon));
  f.Press(Key::F);
  // Frames without events leave the key held; it goes up only when Release queues the up event.
  f.Idle(2);
  EXPECT_FALSE(f.Shown(kIcon));
  f.Release(Key::F);
  f.Idle(2);
  EXPECT_TRUE(f.Shown(kIcon));
}

// Each row of the item-use rules, with the right item and without it.
TEST(CallMethodsTest, ItemUseRules) {
  struct Case {
    const char* what;
    std::string target;
    std::string held;
    std::function<void(Fixture&)> before;  // after loading, before the unlock key goes down
    std::function<void(Fixture&)> check;
    std::string message;  // empty: none is shown
  };
  // Work starts at 50, so a drop shows that the held item was accepted, while exact equality shows
  // that not even one frame of work was done.
  auto worked = [](Fixture& f) { EXPECT_LT(Work(f), 50); };
  auto untouched = [](Fixture& f) { EXPECT_EQ(Work(f), 50); };
  auto none = [](Fixture&) {};
  auto bomb = [](Fixture& f) { return f.On<CSGO_Escape>(kTarget); };
  // Looks the item up by id again rather than through a kept pointer, which would dangle once the
  // entity is gone.
  auto consumed = [](Fixture& f) { EXPECT_EQ(f.E(kHeldItem), nullptr) << "the used item is destroyed"; };
  const Case cases[] = {
      {"chain, saw", Lock("Chain_Lock"), "Saw", none, worked, ""},
      {"chain, nothing", Lock("Chain_Lock"), "", none, untouched, "I Need a Saw"},
      {"wood, crowbar", Lock("Wood_Lock"), "Crowbar", none, worked, ""},
      {"wood, saw", Lock("Wood_Lock"), "Saw", none, untouched, "I Need a Crowbar"},
      {"code lock, code", Lock("Code_Lock"), "Code", none, worked, ""},
      {"code lock, remote", Lock("Code_Lock"), "Remote", none, untouched, "I Need a Code"},
      {"padlock, key", Lock("PadLock"), "PadLockKey", none, worked, ""},
      {"padlock, saw", Lock("PadLock"), "Saw", none, untouched, "I Need a PadLockKey"},
      {"remote lock, remote", Lock("Remote_Lock"), "Remote", none, worked, ""},
      {"remote lock, nothing", Lock("Remote_Lock"), "", none, untouched, "I Need a Remote"},
      {"box, screwdriver", Lock("Box_Locker"), "Screwdriver", none, worked, ""},
      {"box, crowbar", Lock("Box_Locker"), "Crowbar", none, untouched, "I Need a Screwdriver"},
      {"safe, its key", Lock("Safe_Lock"), "Safe Lock Key", none, worked, ""},
      {"safe, padlock key", Lock("Safe_Lock"), "PadLockKey", none, untouched, "Need Safe Lock Key"},
      {"released chain, nothing", Lock("Chain_Lock", R"(, "isUnlock": true, "isPickUp": true)"), "", none,
       [](Fixture& f) { EXPECT_LE(Work(f), 50); }, ""},
      {"lever mount, lever", kLever, "lever", none,
       [=](Fixture& f) {
         EXPECT_TRUE(f.On<lever_On_Off>(kTarget)->islever);
         consumed(f);
       },
       ""},
      {"lever mount, saw", kLever, "Saw", none,
       [](Fixture& f) {
         EXPECT_FALSE(f.On<lever_On_Off>(kTarget)->islever);
         // A refused item has to survive the attempt, so the player can still use it elsewhere.
         EXPECT_NE(f.E(kHeldItem), nullptr);
       },
       "Need a lever"},
      {"bomb, battery", kBomb, "Battery", none,
       [=](Fixture& f) {
         EXPECT_TRUE(bomb(f)->isBattery);
         consumed(f);
       },
       "Need Display, Keypad, Wire, to complete"},  // the parts message once the battery is in
      {"bomb, nothing held", kBomb, "", none, none, "Need Battery, Display, Keypad, Wire, to complete"},
      {"bomb with battery and wire, nothing held", kBomb, "",
       [=](Fixture& f) {
         // Fitting parts through the setters puts the bomb in the wanted state without carrying
         // each part to it, which leaves the hand free for the item under test.
         bomb(f)->_Set_Battery();
         bomb(f)->_Set_Wire();
       },
       [=](Fixture& f) { EXPECT_FALSE(bomb(f)->isDisplay); }, "Need Display, Keypad, to complete"},
      {"bomb with battery and wire, display", kBomb, "Display",
       [=](Fixture& f) {
         bomb(f)->_Set_Battery();
         bomb(f)->_Set_Wire();
       },
       [=](Fixture& f) {
         // The message is built after the display goes in: with battery, wire and display fitted,
         // only the keypad is left to name.
         EXPECT_TRUE(bomb(f)->isDisplay);
         consumed(f);
       },
       "Need Keypad, to complete"},
      {"bomb, a part already fitted", kBomb, "Wire", [=](Fixture& f) { bomb(f)->_Set_Wire(); },
       [](Fixture& f) { EXPECT_NE(f.E(kHeldItem), nullptr); }, "Need Battery, Display, Keypad, to complete"},
      {"incomplete bomb, bomb code", kBomb, "Bomb Code", none,
       [=](Fixture& f) {
         // The code counts only once all four parts are in. Offered earlier it is neither accepted
         // nor used up, and its own message replaces the parts list.
         EXPECT_FALSE(bomb(f)->isCode_Done);
         EXPECT_NE(f.E(kHeldItem), nullptr);
       },
       "First Complete The Bomb"},
      {"complete bomb, bomb code", kBomb, "Bomb Code",
       [=](Fixture& f) {
         bomb(f)->_Set_Battery();
         bomb(f)->_Set_Display();
         bomb(f)->_Set_Code_Key_Pad();
         bomb(f)->_Set_Wire();
       },
       [=](Fixture& f) {
         EXPECT_TRUE(bomb(f)->isCode_Done);
         consumed(f);
       },
       ""},
      {"complete bomb, nothing", kBomb, "",
       [=](Fixture& f) {
         bomb(f)->_Set_Battery();
         bomb(f)->_Set_Display();
         bomb(f)->_Set_Code_Key_Pad();
         bomb(f)->_Set_Wire();
       },
       [=](Fixture& f) { EXPECT_FALSE(bomb(f)->isCode_Done); }, "Need Code To Active"},
      {"shutter, bomb", kShutter, "Bomb", none,
       [](Fixture& f) {
         EXPECT_TRUE(f.On<Garage_Shutter>(kTarget)->isBomb_Set);
         EXPECT_NE(f.E(kHeldItem), nullptr) << "the bomb is not consumed";
       },
       ""},
      {"shutter, wire", kShutter, "Wire", none,
       [](Fixture& f) { EXPECT_FALSE(f.On<Garage_Shutter>(kTarget)->isBomb_Set); }, "Need a Bomb to blast"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Fixture f = Load(Scene(c.target, c.held));
    // The controller works from its own copy of the held item's name, so a row means nothing
    // unless that copy is right before the key goes down. A failure here ends the whole table, not
    // just this row.
    ASSERT_EQ(f.cm->_HAND_OBJECT_NAME, c.held);
    c.before(f);
    f.Idle(2);
    f.Press(Key::F);
    // Six frames are 0.1 s, enough for the delayed destruction of a used item (0.01 s) and far too
    // short for a message to time out.
    f.Idle(6);
    c.check(f);
    EXPECT_EQ(f.Message(), c.message);
    // The text alone would not prove that the player sees it, so the label's active state is
    // checked as well.
    EXPECT_EQ(f.Shown(kMessage), !c.message.empty());
    f.Release(Key::F);
  }
}

TEST(CallMethodsTest, ConsumingDestroysExactlyTheUsedClone) {
  // Another battery lies about, and a look-alike without the clone suffix.
  Fixture f = Load(Scene(kBomb, "Battery") + ", " + Item(300, "Battery", {5, 0, 5}) +
                   R"(, {"id": 310, "name": "Battery", "position": [6, 0, 6]})");
  // The pointer serves only for the check made before the destruction; later checks go by id.
  Platform::Entity* held = f.E(kHeldItem);
  f.Press(Key::F);
  f.Idle(1);
  // Thrown out of the hand first, destroyed 0.01 s later.
  EXPECT_TRUE(f.hand->isHand_Empty || held->Parent() == nullptr);
  f.Idle(3);
  EXPECT_EQ(f.E(kHeldItem), nullptr);
  EXPECT_NE(f.E(300), nullptr);
  EXPECT_NE(f.E(310), nullptr);
  EXPECT_TRUE(f.On<CSGO_Escape>(kTarget)->isBattery);
}

TEST(CallMethodsTest, TheProgressBarDrainsSmoothlyAndRefillsWhenLetGo) {
  Fixture f = Load(Scene(Lock("Chain_Lock"), "Saw"));
  auto* bar = f.On<Platform::Image>(kBar);
  EXPECT_FALSE(f.Shown(kBar));
  f.Press(Key::F);
  float last = 1.0f;
  for (int i = 0; i < 30; ++i) {
    f.Idle(1);
    // The bar's scale is work divided by 100, so a lock starting at 50 aims at 0.5 while the bar
    // itself starts from 1.
    const float target = Work(f) / 100;
    if (!f.Shown(kBar)) continue;
    // Falls steadily, always behind the work done, never below it.
    EXPECT_LE(bar->FillAmount(), last + 1e-6f);
    EXPECT_GE(bar->FillAmount(), target - 1e-4f);
    last = bar->FillAmount();
  }
  EXPECT_TRUE(f.Shown(kBar));
  // A critically damped follower of a steady fall lags it by the smoothing time times the
  // rate: 0.1 s x 0.6 per second.
  EXPECT_NEAR(bar->FillAmount() - Work(f) / 100, 0.06f, 0.02f);
  // At 0.6 per second, half a second of holding takes the work from 50 to about 20, so the bar
  // ends near 0.20 + 0.06 = 0.26.
  EXPECT_LT(bar->FillAmount(), 0.35f);
  const float left = Work(f);
  f.Release(Key::F);
  f.Idle(2);
  EXPECT_FALSE(f.Shown(kBar));
  EXPECT_EQ(bar->FillAmount(), 1.0f);
  // Letting go must not give any work back.
  EXPECT_LE(Work(f), left);
  const float resumed = Work(f);
  // Holding again goes on from the remaining work, the bar from full.
  f.Press(Key::F);
  f.Idle(1);
  // The work left is only about 0.2 on the bar's scale, so a value above 0.5 shows that the bar
  // started again from full.
  EXPECT_GT(bar->FillAmount(), 0.5f);
  EXPECT_LT(Work(f), resumed);
  // Two frames at about one unit each take roughly 2, so a loss under 3 rules out a jump in the
  // work.
  EXPECT_GT(Work(f), resumed - 3);
}

TEST(CallMethodsTest, TheMessageStaysFourSecondsAndANewerOneDoesNotExtendIt) {
  Fixture f = Load("");
  // An empty text must neither show the label nor set the flag.
  f.cm->Need_Text_Show("");
  EXPECT_FALSE(f.Shown(kMessage));
  EXPECT_FALSE(f.cm->isNeedTextShown);
  f.cm->Need_Text_Show("first");
  EXPECT_TRUE(f.Shown(kMessage));
  f.Idle(120);
  f.cm->Need_Text_Show("second");
  EXPECT_EQ(f.Message(), "second");
  f.Idle(117);  // 3.95 s after the first
  EXPECT_TRUE(f.Shown(kMessage));
  // That makes 242 frames, or 4.03 s, since the first message. Had the second restarted the time,
  // it would stay until about 6 s.
  f.Idle(5);
  EXPECT_FALSE(f.Shown(kMessage));
  EXPECT_FALSE(f.cm->isNeedTextShown);
  f.cm->Need_Text_Show("third");
  EXPECT_TRUE(f.Shown(kMessage));
  EXPECT_EQ(f.Message(), "third");
}

TEST(CallMethodsTest, TheActionKeyOpensDoorsAndDrawersOncePerPress) {
  Fixture f = Load(Scene(kDoor, ""));
  auto* door = f.On<Com::Vostrane::Environmet::Door>(kTarget);
  // Twenty quiet frames are 0.33 s, against a Door_Open_Timer of 0.2, so the door has finished
  // moving before the next tap.
  f.Tap(Key::F, 20);
  EXPECT_TRUE(door->isDoor_Open);
  EXPECT_TRUE(door->isDoor_Open_Called);
  EXPECT_TRUE(f.hand->isHand_Empty);
  f.Tap(Key::F, 20);
  EXPECT_FALSE(door->isDoor_Open);
  EXPECT_TRUE(door->isDoor_Close);

  // The target starts at z 1.5, so this _Open_Value slides it 0.3 further from the camera.
  Fixture g = Load(Scene(R"({"type": "Cabinet_Controller", "fields": {"_Open_Value": [0, 1.5, 1.8]}}, {"type": "AudioSource"})", ""));
  auto* drawer = g.On<Com::Vostrane::Environmet::Cabinet_Controller>(kTarget);
  g.Tap(Key::F);
  EXPECT_TRUE(drawer->isOpen);
  EXPECT_TRUE(drawer->isOpenDone);
  EXPECT_TRUE(g.hand->isHand_Empty);
}

TEST(CallMethodsTest, OnlyPickUpTaggedThingsArePickedUp) {
  // The crate has the layer, body and script of an item and lacks just the Pick_Up tag, so the tag
  // alone decides.
  Fixture f = Load(Target(kTarget, "Crate", R"({"type": "Rigidbody"}, {"type": "Controll_Object"})", 1.2f, "Item"));
  f.Tap(Key::F);
  EXPECT_TRUE(f.hand->isHand_Empty);
  EXPECT_EQ(f.E(kTarget)->Parent(), nullptr);
}

TEST(CallMethodsTest, AReleasedBoxOpensAndShutsWithTheActionKey) {
  Fixture f = Load(Scene(R"({"type": "Box_Locker", "fields": {"isUnlock": true, "isPickUp": true, "_Timer": 0.1,
      "v_Open": [-80, 0, 0]}})", ""));
  auto* box = f.On<Box_Locker>(kTarget);
  f.Tap(Key::F, 20);
  EXPECT_TRUE(box->isOpen);
  f.Tap(Key::F, 20);
  EXPECT_FALSE(box->isOpen);
  EXPECT_LT(Platform::AngleBetween(f.E(kTarget)->GetTransform().LocalRotation(), Platform::Quat::Identity()), 0.5f);
}

TEST(CallMethodsTest, TheActionKeyPlaysThePiano) {
  // With a single clip in the list, the expected clip does not depend on how one is chosen.
  Fixture f = Load(Scene(R"({"type": "Piano", "fields": {"s_Piano_Sound": ["plug_click"]}}, {"type": "AudioSource"})", ""));
  auto* source = f.On<Platform::AudioSource>(kTarget);
  EXPECT_FALSE(source->IsPlaying());
  f.Press(Key::F);
  f.Idle(1);
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_EQ(source->Clip().name, "plug_click");
}

TEST(CallMethodsTest, PartsMessage) {
  EXPECT_EQ(Call_Methods::Parts_Message(false, false, false, false), "Need Battery, Display, Keypad, Wire, to complete");
  // True means fitted. With the first and last part in, the middle two are listed, in fixed order
  // and each followed by a comma, even the last.
  EXPECT_EQ(Call_Methods::Parts_Message(true, false, false, true), "Need Display, Keypad, to complete");
  EXPECT_EQ(Call_Methods::Parts_Message(true, true, true, false), "Need Wire, to complete");
}
