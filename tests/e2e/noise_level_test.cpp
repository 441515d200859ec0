// The real level, headless, fixed seed: a loose object knocked off its table far from the
// enemy brings the enemy to that room, jogging in Hard and walking in Easy, within the time
// its path allows; in Practice nothing comes. The report line names what the enemy is doing.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "app/game_report.h"
#include "game/enemy/ai_base_class.h"
#include "game/enemy/ai_value.h"
#include "game/enemy/enemy_ai.h"
#include "game/enemy/enemy_case_effect.h"
#include "game/enemy/interactive_sound.h"
#include "game/enemy/piano.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/rigidbody.h"

namespace {

using Com::Vostrane::AudioSection::Interactive_Sound;
using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::Manager::GameManager;
using Platform::Vec3;

constexpr float kDt = 1.0f / 60;

struct Room {
  const char* name;
  float x0, x1, z0, z1;
  bool Holds(Vec3 p) const { return p.x > x0 && p.x < x1 && p.z > z0 && p.z < z1; }
};
// As tools/make_level.py lays out the house.
const Room kRooms[] = {{"Bedroom", -10, -3.4f, -8, 0}, {"Hall", -3.4f, 3.4f, -8, 0}, {"Garage", 3.4f, 10, -8, 0},
                       {"Kitchen", -10, -3.4f, 0, 8},  {"Living", -3.4f, 3.4f, 0, 8}, {"Study", 3.4f, 10, 0, 8}};

const Room* RoomOf(Vec3 p) {
  for (const Room& r : kRooms)
    if (r.Holds(p)) return &r;
  return nullptr;
}

// Objects on tables, each with a push that sends it off its table onto open floor.
struct Knock {
  const char* object;
  Vec3 push;
};
const Knock kKnocks[] = {{"Kitchen Bottle", {-2.5f, 1.5f, 0}},
                         {"Bedside Glass", {0, 1.5f, 2.5f}},
                         {"Workbench Toolbox", {0, 1.5f, 2.5f}},
                         {"Desk Mug", {0, 1.5f, -2.5f}}};

float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

struct Trip {
  bool objectSounded = false;
  bool enemyEverActive = false;
  bool sent = false;
  bool arrived = false;
  const Room* room = nullptr;
  float pathLength = 0;
  int framesToArrive = 0;
  int doorPasses = 0;
  float slowest = 1e9f, fastest = 0;  // agent speed while moving
  bool reportSaidGoing = false;
  std::string knocked;
};

Trip KnockFarFromTheEnemy(const std::string& mode, uint64_t seed) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = true;
  o.seed = seed;
  Platform::World world(o);
  world.Settings().SetString("GameMod", mode);
  Trip trip;
  EXPECT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  Platform::Scene& scene = world.GetScene();
  auto* gm = scene.FindFirst<GameManager>();
  AI_BASE_CLASS* ai = nullptr;
  for (auto& e : scene.Entities())
    if ((ai = e->GetComponent<AI_BASE_CLASS>())) break;
  if (!gm || !ai) {
    ADD_FAILURE() << "no manager or enemy in the level";
    return trip;
  }
  // The intro, then a little play.
  for (int i = 0; i < 60 * 60 && !gm->isGameStart; ++i) world.Step(kDt);
  EXPECT_TRUE(gm->isGameStart);
  for (int i = 0; i < 120; ++i) world.Step(kDt);
  // Out of the way: this is about the noise, not about being seen.
  scene.FindWithTag("Player")->SetActive(false);

  const Vec3 enemyAt = ai->GetTransform().Position();
  const Knock* knock = &kKnocks[0];
  for (const Knock& k : kKnocks)
    if (Flat(scene.FindByName(k.object)->GetTransform().Position(), enemyAt) >
        Flat(scene.FindByName(knock->object)->GetTransform().Position(), enemyAt))
      knock = &k;
  trip.knocked = knock->object;
  Platform::Entity* object = scene.FindByName(knock->object);
  EXPECT_NE(object->GetComponent<Interactive_Sound>(), nullptr);
  trip.room = RoomOf(object->GetTransform().Position());
  EXPECT_NE(RoomOf(enemyAt), trip.room) << "the enemy is already in that room";
  object->GetComponent<Platform::Rigidbody>()->SetVelocity(knock->push);
  auto* sound = object->GetComponent<Platform::AudioSource>();

  Vec3 noiseAt{};
  int lastAlert = -1;
  bool wasPassing = ai->isPatrolContinue;
  for (int f = 1; f <= 60 * 60 && !trip.arrived; ++f) {
    const bool wasGoing = ai->isGoingToSound;
    const Vec3 dest = ai->c_Agent ? ai->c_Agent->Destination() : Vec3{};
    world.Step(kDt);
    trip.objectSounded = trip.objectSounded || sound->IsPlaying();
    if (ai->GetEntity().ActiveInHierarchy()) trip.enemyEverActive = true;
    if (!ai->GetEntity().ActiveInHierarchy()) continue;
    if (ai->isGoingToSound && (!wasGoing || Flat(ai->c_Agent->Destination(), dest) > 0.01f)) {
      // A new alert (each bounce is one); the trip is timed from the last.
      trip.sent = true;
      lastAlert = f;
      noiseAt = object->GetTransform().Position();
    }
    if (lastAlert == f - 1 && !ai->c_Agent->PathPending()) trip.pathLength = ai->c_Agent->RemainingDistance();
    if (ai->isPatrolContinue && !wasPassing) ++trip.doorPasses;
    wasPassing = ai->isPatrolContinue;
    if (lastAlert > 0 && ai->c_Agent->Velocity().SqrLength() > 0) {
      trip.slowest = std::min(trip.slowest, ai->c_Agent->Speed());
      trip.fastest = std::max(trip.fastest, ai->c_Agent->Speed());
    }
    if (ai->isGoingToSound && App::GameReport(world).find(R"("enemyState":"going to a noise")") != std::string::npos)
      trip.reportSaidGoing = true;
    if (lastAlert > 0 && trip.room && trip.room->Holds(ai->GetTransform().Position()) &&
        Flat(ai->GetTransform().Position(), noiseAt) < 1.5f) {
      trip.arrived = true;
      trip.framesToArrive = f - lastAlert;
    }
  }
  return trip;
}

// Seconds a trip of `length` may take at `speed`: the path itself, two door waits for each door
// it passes, and a second for starting, turning and braking.
float Allowed(const Trip& t, float speed, float doorWait) { return t.pathLength / speed + t.doorPasses * 2 * doorWait + 1.0f; }

TEST(NoiseEndToEnd, HardModeJogsToAKnockedObjectInAFarRoom) {
  const Trip t = KnockFarFromTheEnemy("Hard", 5);
  SCOPED_TRACE(t.knocked);
  EXPECT_TRUE(t.objectSounded);
  ASSERT_TRUE(t.sent);
  EXPECT_TRUE(t.reportSaidGoing);
  ASSERT_TRUE(t.arrived) << "never came to " << (t.room ? t.room->name : "?");
  EXPECT_GT(t.pathLength, 5.0f);
  // AI_VALUE: jog 3.3, walk 1.7, door wait 0.6.
  EXPECT_EQ(t.slowest, 3.3f);
  EXPECT_EQ(t.fastest, 3.3f);
  EXPECT_LE(t.framesToArrive * kDt, Allowed(t, 3.3f, 0.6f)) << t.pathLength << " m, " << t.doorPasses << " doors";
}

TEST(NoiseEndToEnd, EasyModeWalksThere) {
  const Trip t = KnockFarFromTheEnemy("Easy", 5);
  SCOPED_TRACE(t.knocked);
  ASSERT_TRUE(t.sent);
  ASSERT_TRUE(t.arrived) << "never came to " << (t.room ? t.room->name : "?");
  EXPECT_EQ(t.slowest, 1.7f);
  EXPECT_EQ(t.fastest, 1.7f);
  EXPECT_LE(t.framesToArrive * kDt, Allowed(t, 1.7f, 0.6f)) << t.pathLength << " m, " << t.doorPasses << " doors";
  // Walking, not jogging: slower than the path at jog speed would take.
  EXPECT_GT(t.framesToArrive * kDt, t.pathLength / 3.3f);
}

TEST(NoiseEndToEnd, PracticeModeNothingComes) {
  const Trip t = KnockFarFromTheEnemy("Practice", 5);
  // The object still sounds; there is no enemy to hear it.
  EXPECT_TRUE(t.objectSounded);
  EXPECT_FALSE(t.enemyEverActive);
  EXPECT_FALSE(t.sent);
  EXPECT_FALSE(t.arrived);
}

// The level's cast for the noise: a playable piano with its notes, a dozen loose objects with
// their own sounds, the chase effects on the player, and the cat wandering the garage.
TEST(NoiseEndToEnd, TheLevelCarriesThePianoTheLooseObjectsTheChaseEffectsAndTheCat) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = true;
  o.seed = 2;
  Platform::World world(o);
  world.Settings().SetString("GameMod", "Easy");
  ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  Platform::Scene& scene = world.GetScene();
  auto* piano = scene.FindFirst<Com::Vostrane::Environmet::Piano>();
  ASSERT_NE(piano, nullptr);
  EXPECT_GE(piano->s_Piano_Sound.size(), 5u);
  EXPECT_STREQ(RoomOf(piano->GetTransform().Position())->name, "Living");
  const auto loose = scene.FindAll<Interactive_Sound>();
  EXPECT_GE(loose.size(), 12u);
  std::set<std::string> clips;
  for (auto* s : loose) {
    ASSERT_TRUE(s->c_Audio_Player);
    EXPECT_EQ(s->c_Audio_Player->SpatialBlend(), 1.0f) << s->GetEntity().Name();
    clips.insert(s->c_Audio_Player->Clip().name);
    EXPECT_TRUE(s->c_Rb) << s->GetEntity().Name();
  }
  EXPECT_GE(clips.size(), 5u);
  auto* effect = scene.FindFirst<Com::Vostrane::Player::Enemy_Case_Effect>();
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(effect->GetEntity().Tag(), "Player");
  auto* cat = scene.FindFirst<Com::Vostrane::EnemySetup::Enemy_AI>();
  ASSERT_NE(cat, nullptr);
  const Vec3 catStart = cat->GetTransform().Position();
  for (int i = 0; i < 600; ++i) world.Step(kDt);
  // Nothing fell off its table by itself, the cat went somewhere and stayed in the garage.
  for (auto* s : loose) EXPECT_GT(s->GetTransform().Position().y, 0.3f) << s->GetEntity().Name();
  EXPECT_GT(Flat(cat->GetTransform().Position(), catStart), 1.0f);
  EXPECT_STREQ(RoomOf(cat->GetTransform().Position())->name, "Garage");
  // Played, the piano sounds one of its notes.
  piano->Play_Piano();
  EXPECT_TRUE(piano->s_Audio_Player->IsPlaying());
  // Every kind of loose object also comes as a template, ready to clone.
  for (const char* kind : {"Bottle", "Glass", "Cup", "Plate", "Vase", "Tin", "Paint_Tin", "Toolbox", "Book",
                           "Wooden_Box", "Pot"}) {
    SCOPED_TRACE(kind);
    Platform::Entity* e = scene.Instantiate(Platform::TemplateRef{std::string("Loose_") + kind}, {0, 1, -4},
                                            Platform::Quat::Identity());
    ASSERT_NE(e, nullptr) << world.LastError();
    EXPECT_NE(e->GetComponent<Interactive_Sound>(), nullptr);
    EXPECT_NE(e->GetComponent<Platform::Rigidbody>(), nullptr);
    auto* sound = e->GetComponent<Platform::AudioSource>();
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->Clip().name.empty());
  }
}

}  // namespace

namespace {

// The report line's enemy state, for each thing the enemy can be about.
TEST(NoiseEndToEnd, TheReportNamesWhatTheEnemyIsAbout) {
  Com::Vostrane::RegisterGameTypes();
  Platform::World world(Platform::WorldOptions{"", "", true, 3, true, {}});
  world.Settings().SetString("GameMod", "Hard");
  ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  for (int i = 0; i < 5; ++i) world.Step(kDt);
  auto* ai = world.GetScene().FindFirst<AI_BASE_CLASS>();
  ASSERT_NE(ai, nullptr);
  auto state = [&] {
    const std::string r = App::GameReport(world);
    const std::string key = R"("enemyState":")";
    const size_t at = r.find(key);
    return at == std::string::npos ? std::string("?") : r.substr(at + key.size(), r.find('"', at + key.size()) - at - key.size());
  };
  EXPECT_EQ(state(), "patrol");
  ai->Patrol_To_Sound({-8, 0, 4});
  EXPECT_EQ(state(), "going to a noise");
  ai->isGoingToSound = false;
  ai->isChessingPlayer = true;
  EXPECT_EQ(state(), "chasing");
  ai->isAttack = true;
  EXPECT_EQ(state(), "attacking");
  ai->isDead = true;
  EXPECT_EQ(state(), "knocked out");
  ai->GetEntity().SetActive(false);
  EXPECT_EQ(state(), "inactive");
}

}  // namespace

namespace {

// A player who stands still in Easy mode hears the enemy come: the chase sound swells while it
// chases within reach, and after the catch it holds and fades away.
TEST(NoiseEndToEnd, APlayerWhoIsFoundHearsTheChaseAndThenItFades) {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.seeded = true;
  o.seed = 1;
  Platform::World world(o);
  world.Settings().SetString("GameMod", "Easy");
  ASSERT_TRUE(world.LoadScene("01_Level")) << world.LastError();
  auto* effect = world.GetScene().FindFirst<Com::Vostrane::Player::Enemy_Case_Effect>();
  ASSERT_NE(effect, nullptr);
  ASSERT_TRUE(effect->c_Audio_Source);
  Platform::AudioSource& source = *effect->c_Audio_Source;
  auto* ai = world.GetScene().FindFirst<AI_BASE_CLASS>();
  ASSERT_NE(ai, nullptr);
  float loudestChase = 0;
  int frame = 0;
  for (; frame < 10 * 60 * 60 && !ai->isAttack; ++frame) {
    world.Step(kDt);
    if (source.Clip().name == "chase_loop") loudestChase = std::max(loudestChase, source.Volume());
  }
  ASSERT_TRUE(ai->isAttack) << "never caught";
  EXPECT_GT(loudestChase, 0.05f);
  EXPECT_TRUE(source.IsPlaying());
  // Caught: no longer free to move, so it holds (60 frames in the level) and then fades.
  const float atCatch = source.Volume();
  for (int i = 0; i < 55; ++i) world.Step(kDt);
  EXPECT_NEAR(source.Volume(), atCatch, 0.011f);
  for (int i = 0; i < 5 + 100 + 2 && source.Volume() > 0; ++i) world.Step(kDt);
  EXPECT_EQ(source.Volume(), 0.0f);
}

}  // namespace
