// Loose objects and the piano, in the two-room fixture: what is heard, by whom, and how the
// enemy comes to it.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "game/enemy/ai_base_class.h"
#include "game/enemy/ai_value.h"
#include "game/enemy/interactive_sound.h"
#include "game/enemy/piano.h"
#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/rigidbody.h"
#include "two_rooms.h"

using namespace Platform;
using namespace EnemyTest;
using Com::Vostrane::AudioSection::Interactive_Sound;
using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::EnemySetup::AI_VALUE;
using Com::Vostrane::Environmet::Piano;
using Com::Vostrane::Manager::GameManager;

namespace {

// One frame, so frame counts read as time: 90 frames are 1.5 seconds, 240 are 4.
constexpr float kDt = 1.0f / 60;
// These three ids are repeated as literals in the JSON of NoiseRooms, so change both together.
constexpr int kCupId = 70;
constexpr int kDropperId = 71;
constexpr int kPianoId = 72;
// The cup is 0.12 high, so its underside starts 0.24 above y = 0. Listen keeps comparing against
// this point even after the cup has fallen or been knocked.
const Vec3 kCup{9, 0.3f, 3};
const Vec3 kPiano{10, 0, 4.5f};

// The order must match kNames in Load, which is indexed by the enum value.
enum class Mode { Practice, Easy, Hard };

// Splices `more` in before the last "]}", which must close the entity list and the whole scene.
// The added comma means the scene needs at least one entity already and `more` must not end in a
// comma.
std::string WithEntities(std::string scene, const std::string& more) {
  const size_t end = scene.rfind("]}");
  return scene.substr(0, end) + ",\n" + more + "]}";
}

// A cup just above the floor of room B and a box above it that falls onto it; the piano
// stands in the same room. Each has its own source of a clip that lasts long enough to see.
std::string NoiseRooms(const RoomsOptions& o, bool kinematicCup, const std::string& pianoClips) {
  std::string more;
  more += R"({"id": 70, "name": "Cup", "layer": "Item", "position": )" + Vec(kCup) + R"(, "components": [
      {"type": "BoxCollider", "fields": {"size": [0.12, 0.12, 0.12]}},
      {"type": "Rigidbody", "fields": {"mass": 0.3, "isKinematic": )" + std::string(kinematicCup ? "true" : "false") +
          R"(}},
      {"type": "AudioSource", "fields": {"clip": "ceramic_clack", "spatialBlend": 1}},
      {"type": "Interactive_Sound"}]},)";
  // The box's underside starts at 1.05 and the cup's top at 0.36, so under ordinary gravity it
  // lands on a cup held in place in under half a second.
  more += R"({"id": 71, "name": "Dropper", "layer": "Item", "position": [9, 1.2, 3], "components": [
      {"type": "BoxCollider", "fields": {"size": [0.3, 0.3, 0.3]}}, {"type": "Rigidbody", "fields": {"mass": 2}}]},)";
  // `pianoClips` goes in unquoted, so it has to be a complete JSON array, brackets included. As
  // the last entity, this one carries no trailing comma.
  more += R"({"id": 72, "name": "Piano", "position": )" + Vec(kPiano) + R"(, "components": [
      {"type": "AudioSource", "fields": {"spatialBlend": 1}},
      {"type": "Piano", "fields": {"s_Piano_Sound": )" + pianoClips + R"(}}]})";
  return WithEntities(TwoRooms(o), more);
}

class NoiseSources : public testing::Test {
 protected:
  // Types are registered before any Load because the scene text names components by type. Walking
  // and jogging speeds differ so that the piano test can tell the two apart by speed alone.
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    value.Ray_Range = 1.5f;
    value._Door_Waiting_Timer = 0.3f;
    value._Door_Close_Timer = 2.0f;
    value.Agent_Height = 1.8f;
    value.Agent_Radius = 0.4f;
    value.Agent_Speed = 2.0f;
    value.Agent_Jog_Speed = 3.5f;
    value.Agent_Stop_Distance = 0.5f;
    value._Set_Timer = {20, 20};
    value._Timer = 1;
    value.Ray_Cast_Offset = 1.5f;
    value.Green_Area_Lenght = 3.0f;
    value.Red_Area_Lenght = 1.2f;
    value.ViewAngle = 120;
    value.Max_Distance_Lenght = 2.5f;
  }

  // `live`: the scene's own game manager reads the stored mode (and switches the enemy off in
  // Practice); otherwise the inactive holder carries flags the test sets.
  void Load(Mode mode, bool live, bool kinematicCup = false, const std::string& pianoClips = R"(["piano_c4"])") {
    static const char* kNames[] = {"Practice", "Easy", "Hard"};
    world = std::make_unique<World>(WorldOptions{"", "", true, 11, true, {}});
    // Stored before the scene loads, so that a live manager finds this case's mode and not a
    // default.
    world->Settings().SetString("GameMod", kNames[static_cast<int>(mode)]);
    RoomsOptions o;
    o.enemy = {2, 0, 1.5f};
    o.liveManager = live;
    ASSERT_TRUE(world->LoadSceneFromText(NoiseRooms(o, kinematicCup, pianoClips), "noise_rooms.json"))
        << world->LastError();
    Scene& scene = world->GetScene();
    // Layer masks come from the loaded world, so these two fields are filled here and not in
    // SetUp.
    value.l_Player = world->Layers().GetMask({"Player"});
    value.l_Obstricals = world->Layers().GetMask({"Wall"});
    enemy = scene.FindById(kEnemyId)->GetComponent<AI_BASE_CLASS>();
    enemy->_Value = &value;
    cup = scene.FindById(kCupId)->GetComponent<Interactive_Sound>();
    piano = scene.FindById(kPianoId)->GetComponent<Piano>();
    holder = scene.FindById(kModeHolderId)->GetComponent<GameManager>();
    holder->isPractice = mode == Mode::Practice;
    holder->isEasy = mode == Mode::Easy;
    holder->isHard = mode == Mode::Hard;
    // Only the mode flags are set above. Tests that use the holder set isGameStart and isEscape
    // themselves, after Load and before the first step.
    if (!live) {
      enemy->s_GameManager = holder;
      cup->s_Manager = holder;
    }
  }

  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kDt);
  }
  AudioSource& CupSound() const { return *cup->GetEntity().GetComponent<AudioSource>(); }
  Vec3 EnemyPos() const { return enemy->GetTransform().Position(); }
  // Ignores height, since the cup falls and the piano's origin need not be level with the enemy's.
  static float Flat(Vec3 a, Vec3 b) { return Distance(Vec3{a.x, 0, a.z}, Vec3{b.x, 0, b.z}); }

  // Counts how often the cup's sound starts over `frames` (a restart shows as its time going
  // back), and whether the enemy was sent to the cup.
  struct Heard {
    int starts = 0;
    bool sent = false;
    bool chasing = false;
  };
  // wasPlaying and lastTime live in the fixture, so back-to-back calls join up: a sound still
  // ringing from the previous call is not counted as a new start.
  Heard Listen(int frames) {
    Heard h;
    for (int i = 0; i < frames; ++i) {
      Step();
      const AudioSource& s = CupSound();
      const bool playing = s.IsPlaying();
      // For example, a time of 0.30 followed by 0.02 is a restart and counts; the small margin
      // keeps an unchanged time from counting.
      if (playing && (!wasPlaying || s.Time() + 1e-4f < lastTime)) ++h.starts;
      wasPlaying = playing;
      lastTime = s.Time();
      const NavAgent& agent = *enemy->c_Agent;
      if (enemy->isGoingToSound && Flat(agent.Destination(), kCup) < 0.6f) h.sent = true;
      h.chasing = h.chasing || enemy->isChessingPlayer;
    }
    return h;
  }

  // Declared before `world`, so it is destroyed after it: the enemy in that world points at this
  // object.
  AI_VALUE value;
  std::unique_ptr<World> world;
  // These pointers belong to the current world; each Load replaces the world and looks them up
  // again.
  AI_BASE_CLASS* enemy = nullptr;
  Interactive_Sound* cup = nullptr;
  Piano* piano = nullptr;
  GameManager* holder = nullptr;
  bool wasPlaying = false;
  float lastTime = 0;
};

TEST_F(NoiseSources, ContactsSoundAndAlertOnlyInPlay) {
  const struct {
    const char* what;
    Mode mode;
    bool gameStart, escape, kinematic;
    bool sounds, alerts, chases;
  } cases[] = {
      {"before the game starts", Mode::Easy, false, false, false, false, false, false},
      {"during an escape", Mode::Hard, true, true, false, false, false, false},
      {"held, kinematic", Mode::Hard, true, false, true, false, false, false},
      {"Easy, in play", Mode::Easy, true, false, false, true, true, false},
      {"Hard, in play", Mode::Hard, true, false, false, true, true, true},
      {"Practice, in play", Mode::Practice, true, false, false, true, false, false},
  };
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.mode, false, c.kinematic);
    holder->isGameStart = c.gameStart;
    holder->isEscape = c.escape;
    // The last case may have ended with its sound playing. Left set, the flag could hide this
    // case's first start; lastTime is read only when the flag is true.
    wasPlaying = false;
    const Heard h = Listen(90);
    // The box must have come down on the cup in every case.
    EXPECT_LT(world->GetScene().FindById(kDropperId)->GetTransform().Position().y, 0.6f);
    // Only whether it sounded is checked, as the number of contacts depends on how the bodies
    // bounce.
    EXPECT_EQ(h.starts > 0, c.sounds);
    EXPECT_EQ(h.sent, c.alerts);
    EXPECT_EQ(h.chasing, c.chases);
    EXPECT_EQ(static_cast<bool>(cup->s_Enemy), c.mode != Mode::Practice);
  }
}

TEST_F(NoiseSources, AnObjectAtRestIsSilentUntilItIsKnockedAgain) {
  Load(Mode::Easy, false);
  holder->isGameStart = true;
  const Heard landing = Listen(180);
  EXPECT_GE(landing.starts, 1);
  EXPECT_TRUE(landing.sent);
  // Resting on the floor under the box: nothing new touches it, nothing sounds.
  enemy->c_Agent->ResetPath();
  // With path and flag cleared, a `sent` in the next stretch can only come from a new alert.
  enemy->isGoingToSound = false;
  const Heard resting = Listen(240);
  EXPECT_EQ(resting.starts, 0);
  EXPECT_FALSE(resting.sent);
  EXPECT_FALSE(CupSound().IsPlaying());
  // Knocked off into the air, it lands with a new contact.
  world->GetScene().FindById(kDropperId)->GetComponent<Rigidbody>()->SetPosition({8, 0.3f, 1});
  // At 3 m/s upward the cup rises about 0.46 m and is back in roughly 0.6 seconds, well inside the
  // 120 frames.
  cup->GetEntity().GetComponent<Rigidbody>()->SetVelocity({0, 3, 0});
  const Heard knocked = Listen(120);
  EXPECT_GE(knocked.starts, 1);
  // Either sign will do, because `sent` measures from the cup's first position and the cup may by
  // now lie elsewhere.
  EXPECT_TRUE(enemy->isGoingToSound || knocked.sent);
}

// The piano, with the level's own manager reading the stored mode.
TEST_F(NoiseSources, PianoCallsTheEnemyByMode) {
  const struct {
    const char* what;
    Mode mode;
    bool comes, jogs;
  } cases[] = {{"Practice", Mode::Practice, false, false},
               {"Easy", Mode::Easy, true, false},
               {"Hard", Mode::Hard, true, true}};
  for (auto c : cases) {
    SCOPED_TRACE(c.what);
    Load(c.mode, true);
    // Only the piano is heard here.
    world->GetScene().FindById(kCupId)->SetActive(false);
    world->GetScene().FindById(kDropperId)->SetActive(false);
    Step(2);
    EXPECT_EQ(static_cast<bool>(piano->s_Enemy), c.mode != Mode::Practice);
    const Vec3 start = EnemyPos();
    piano->Play_Piano();
    AudioSource& sound = *piano->GetEntity().GetComponent<AudioSource>();
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_EQ(sound.Clip().name, "piano_c4");
    // Checked before any further step: the chase has to begin inside Play_Piano itself.
    EXPECT_EQ(enemy->isChessingPlayer, c.jogs);
    float fastest = 0;
    bool arrived = false;
    // In Practice nothing arrives, so the loop runs its full 20 seconds and shows that the enemy
    // stays away throughout.
    for (int i = 0; i < 60 * 20 && !arrived; ++i) {
      Step();
      if (enemy->c_Agent->Velocity().SqrLength() > 0) fastest = std::max(fastest, enemy->c_Agent->Speed());
      // Slightly more than the stopping distance of 0.5, so this can turn true while the enemy is
      // still walking; hence the further wait below.
      arrived = Flat(EnemyPos(), kPiano) < 0.7f;
    }
    EXPECT_EQ(arrived, c.comes) << EnemyPos().x << " " << EnemyPos().z << " going " << enemy->isGoingToSound
                                << " path " << enemy->c_Agent->HasPath();
    if (c.mode == Mode::Practice) {
      EXPECT_FALSE(enemy->GetEntity().ActiveInHierarchy());
      EXPECT_EQ(EnemyPos(), start);
    } else {
      // A maximum over all moving frames: Easy fails if the enemy jogs even once.
      EXPECT_EQ(fastest, c.jogs ? value.Agent_Jog_Speed : value.Agent_Speed);
      // Coming to rest there ends the chase the noise started.
      for (int i = 0; i < 120 && enemy->isGoingToSound; ++i) Step();
      EXPECT_FALSE(enemy->isGoingToSound);
      EXPECT_FALSE(enemy->isChessingPlayer);
    }
  }
}

TEST_F(NoiseSources, PianoDrawsEveryNoteAndOneNoteIsAlwaysThatNote) {
  Load(Mode::Easy, true, false, R"(["piano_c4", "piano_e4", "piano_g4"])");
  Step();
  AudioSource& sound = *piano->GetEntity().GetComponent<AudioSource>();
  std::set<std::string> heard;
  // With a fair draw, the chance of missing a given note in 60 tries is (2/3)^60, about 3 in 100
  // billion.
  for (int i = 0; i < 60; ++i) {
    piano->Play_Piano();
    EXPECT_TRUE(sound.IsPlaying());
    // A step lasts about 0.017 seconds, so a time under 0.001 proves the note began again and did
    // not just play on.
    EXPECT_LT(sound.Time(), 1e-3f);
    heard.insert(sound.Clip().name);
    Step();
  }
  EXPECT_EQ(heard, (std::set<std::string>{"piano_c4", "piano_e4", "piano_g4"}));

  // This replaces the world that `sound` belongs to, so the source is fetched afresh below.
  Load(Mode::Easy, true, false, R"(["piano_a4"])");
  Step();
  for (int i = 0; i < 10; ++i) {
    piano->Play_Piano();
    EXPECT_EQ(piano->GetEntity().GetComponent<AudioSource>()->Clip().name, "piano_a4");
  }
}

}  // namespace
