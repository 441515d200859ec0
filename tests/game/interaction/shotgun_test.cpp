/*
 * Plays out the shotgun rules in small scenes written as JSON text. The scene tests load a
 * fixture, set or earn shells, tap F, G or the left mouse button, and then read the shell count,
 * the ammo icons, the message line and the list of one-shot sounds. Picking up, firing and showing
 * icons all share the shell count in _Shotgun_Ammo, so several tests write it directly instead of
 * collecting shells first. The enemy tests also wire an enemy script into the fixture before
 * firing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/enemy/ai_base_class.h"
#include "game/shared/game_state.h"
#include "interaction_fixture.h"
#include "platform/animation/animator.h"
#include "platform/physics/rigidbody.h"

using namespace InteractionTest;
using namespace Com::Vostrane::Player;
using Platform::Key;

namespace {

// The shotgun in the hand, with its animation controller on a child as the level has it.
std::string Shotgun() {
  // Returns two entities already joined by a comma, without enclosing brackets, so a caller adds
  // more entities by appending ", " and their text.
  return Held(200, "Shotgun") + R"(, {"id": 210, "name": "Model", "parent": 200,
      "components": [{"type": "Animator", "fields": {"controller": "shotgun"}}, {"type": "Shotgun_Flash"}]})";
}
std::string Shell(int id, float distance = 1.2f) {
  return Target(id, "Shell", "", distance, "Item", "Shotgun_Ammo", 0.1f);
}
// Counts exact matches only. The cast turns the signed result of std::count into the int that the
// expectations compare with.
int Count(const std::vector<std::string>& v, const std::string& s) {
  return static_cast<int>(std::count(v.begin(), v.end(), s));
}

}  // namespace

TEST(ShotgunTest, WeaponModeFollowsTheHeldShotgun) {
  Fixture f = Load(Shotgun());
  EXPECT_TRUE(f.cm->isWeapon);
  EXPECT_TRUE(f.Shown(kFireKey));
  EXPECT_TRUE(f.Shown(kSecondCamera));
  EXPECT_NE(f.cm->_Shortgun_Animator.Get(), nullptr);
  // G drops the gun, and the fire key and second camera must go with it.
  f.Tap(Key::G);
  EXPECT_FALSE(f.cm->isWeapon);
  EXPECT_FALSE(f.Shown(kFireKey));
  EXPECT_FALSE(f.Shown(kSecondCamera));

  // Without a shotgun the first frame switches it off.
  Fixture g = Load("");
  EXPECT_FALSE(g.cm->isWeapon);
  EXPECT_FALSE(g.Shown(kSecondCamera));
  EXPECT_FALSE(g.Shown(kFireKey));
}

TEST(ShotgunTest, TakesTwoShellsAtMostAndOnlyWithTheShotgun) {
  Fixture none = Load(Shell(100));
  none.Tap(Key::F);
  EXPECT_EQ(none.cm->_Shotgun_Ammo, 0);
  EXPECT_NE(none.E(100), nullptr);
  EXPECT_EQ(none.Message(), "Need a Shotgun");

  Fixture f = Load(Shotgun() + ", " + Shell(100));
  f.Tap(Key::F);
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 1);
  EXPECT_EQ(f.E(100), nullptr);
  EXPECT_TRUE(f.Shown(kAmmo1));
  EXPECT_FALSE(f.Shown(kAmmo2));
  EXPECT_EQ(f.hand->Hand_Object_Name, "Shotgun") << "a shell is not picked up into the hand";
}

TEST(ShotgunTest, ShellsAreCappedAtTwo) {
  Fixture f = Load(Shotgun() + ", " + Shell(100));
  // Writing the count directly gives a full gun while the scene's single shell is still on the
  // ground to be refused.
  f.cm->_Shotgun_Ammo = 2;
  f.Tap(Key::F);
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 2);
  EXPECT_NE(f.E(100), nullptr) << "the shell stays where it lies";
  EXPECT_EQ(f.Message(), "Shotgun Ammo Full");
  EXPECT_TRUE(f.Shown(kAmmo1));
  EXPECT_TRUE(f.Shown(kAmmo2));
  // With one slot free the same shell is now accepted: 1 + 1 = 2. One reload sound is expected
  // after both taps, so the refused tap must not add its own.
  f.cm->_Shotgun_Ammo = 1;
  f.Tap(Key::F);
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 2);
  EXPECT_EQ(f.E(100), nullptr);
  EXPECT_EQ(Count(f.OneShots(), "shotgun_reload"), 1);
}

TEST(ShotgunTest, NoShellGivesTheEmptyClickOnlyInWeaponMode) {
  Fixture f = Load(Shotgun());
  f.Tap(Key::Mouse0, 1);
  EXPECT_EQ(f.Message(), "Need Shotgun Ammo");
  EXPECT_EQ(Count(f.OneShots(), "empty_click"), 1);
  EXPECT_EQ(Count(f.OneShots(), "shotgun_fire"), 0);

  // With an empty hand the same click must stay silent and leave the message blank.
  Fixture g = Load("");
  g.Tap(Key::Mouse0, 1);
  EXPECT_EQ(g.Message(), "");
  EXPECT_TRUE(g.OneShots().empty());
}

TEST(ShotgunTest, AMissPushesWhatItHitsAndUsesAShell) {
  // A loose crate 8 m ahead, far beyond the look ray.
  Fixture f = Load(Shotgun() + R"(, {"id": 100, "name": "Crate", "position": [0, 1.5, 8], "components": [
      {"type": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"type": "Rigidbody", "fields": {"mass": 1, "useGravity": false}}]})");
  f.cm->_Shotgun_Ammo = 2;
  f.Idle(2);
  EXPECT_TRUE(f.Shown(kAmmo2));
  f.Tap(Key::Mouse0, 3);
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 1);
  EXPECT_TRUE(f.Shown(kAmmo1));
  EXPECT_FALSE(f.Shown(kAmmo2));
  EXPECT_EQ(Count(f.OneShots(), "shotgun_fire"), 1);
  // Gravity is off, so forward speed can come only from the shot. At about 7.75 m the force is
  // near 15, and 0.02 s of it gives a 1 kg crate about 0.3 m/s, well above the bound.
  auto* rb = f.On<Platform::Rigidbody>(100);
  // Pushed away from the player: force (P - Q) x 2 for one step.
  EXPECT_GT(rb->Velocity().z, 0.05f);
  // The shot stores its own hit here, while the look ray's rigidbody stays null because the crate
  // is out of its reach.
  EXPECT_EQ(f.cm->Hited_Object.rigidbodyEntity.Get(), f.E(100));
  EXPECT_EQ(f.cm->_Ray_Cast_Hited_Rigidbody.Get(), nullptr);
  EXPECT_EQ(f.Message(), "");
  // Into empty space: still a shot.
  f.E(100)->SetActive(false);
  f.Tap(Key::Mouse0, 3);
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 0);
  EXPECT_FALSE(f.Shown(kAmmo1));
}

TEST(ShotgunTest, AHitOnTheEnemyInEasyKnocksItOutAndSaysForHowLong) {
  Fixture f = Load(Shotgun() + R"(, {"id": 100, "name": "Enemy", "tag": "Enemy", "layer": "Enemy", "position": [0, 0, 6],
      "components": [{"type": "CapsuleCollider", "fields": {"radius": 0.4, "height": 2, "center": [0, 1, 0]}},
                     {"type": "Rigidbody", "fields": {"isKinematic": true}}]})");
  // The enemy's own script reads Easy from the mode when it starts.
  Platform::Entity* mode = f.Scene().CreateEntity("Mode");
  auto* state = mode->AddComponent<Com::Vostrane::Manager::Game_State>();
  state->isEasy = true;
  auto* enemy = f.E(100)->AddComponent<Com::Vostrane::EnemySetup::AI_BASE_CLASS>();
  // Must be set before the next frames run, since the 120 s asserted below is taken from this mode
  // when the enemy starts.
  enemy->s_GameManager = state;
  f.cm->_Enemy = enemy;
  f.Idle(2);
  ASSERT_EQ(enemy->_Set_Dead_Timer, 120.0f);
  f.cm->_Shotgun_Ammo = 2;
  f.Tap(Key::Mouse0, 2);
  EXPECT_TRUE(enemy->isDead);
  EXPECT_EQ(f.Message(), "Dr.Vostrane Gone For 120s");
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 1);
  // Already away: no new message, but a shell is still used.
  f.cm->Need_Text_Show("-");
  // The "-" written just before acts as a marker: if it survives, the second hit wrote no message,
  // while the count still goes from 1 to 0.
  f.Tap(Key::Mouse0, 2);
  EXPECT_EQ(f.Message(), "-");
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 0);
}

TEST(ShotgunTest, NoShotWhileTheEnemyAttacks) {
  Fixture f = Load(Shotgun() + R"(, {"id": 100, "name": "Enemy", "tag": "Enemy", "position": [0, 0, 6]})");
  auto* enemy = f.E(100)->AddComponent<Com::Vostrane::EnemySetup::AI_BASE_CLASS>();
  f.cm->_Enemy = enemy;
  enemy->isAttack = true;
  // With no shells a click would normally give the empty click and its message. Their absence
  // shows that the attack blocks the trigger before ammo matters.
  f.cm->_Shotgun_Ammo = 0;
  f.Tap(Key::Mouse0, 2);
  EXPECT_EQ(f.Message(), "");
  EXPECT_TRUE(f.OneShots().empty());
  f.cm->_Shotgun_Ammo = 1;
  f.Tap(Key::Mouse0, 2);
  EXPECT_EQ(f.cm->_Shotgun_Ammo, 1);
}

// Needs no scene. The second argument replaces the decimal point, and a whole number such as 15
// has none to replace.
TEST(ShotgunTest, GoneMessageUsesTheShortestForm) {
  EXPECT_EQ(Call_Methods::Gone_Message(15, "."), "Dr.Vostrane Gone For 15s");
  EXPECT_EQ(Call_Methods::Gone_Message(7.5f, "."), "Dr.Vostrane Gone For 7.5s");
  EXPECT_EQ(Call_Methods::Gone_Message(7.5f, ","), "Dr.Vostrane Gone For 7,5s");
}
