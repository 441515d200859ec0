// The player's chase sound and heartbeat: volumes frame by frame as the enemy comes, chases,
// leaves and comes again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/enemy/ai_base_class.h"
#include "game/enemy/enemy_case_effect.h"
#include "game/game_types.h"
#include "game/player/movement.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

using namespace Platform;
using Com::Vostrane::EnemySetup::AI_BASE_CLASS;
using Com::Vostrane::Player::Enemy_Case_Effect;
using Com::Vostrane::Player::Movement;

namespace {

constexpr float kDt = 1.0f / 60;
const Vec3 kNear{2, 0, 0};
const Vec3 kFar{20, 0, 0};

// The player at the origin with the effect and its source on a child; the enemy, with no
// tuning asset so that it stands still, carries a collider on the "Enemy" layer.
std::string Scene(float hold) {
  return R"({"entities": [
    {"id": 1, "name": "Player", "tag": "Player", "layer": "Player", "components": [
      {"type": "Movement"},
      {"type": "Enemy_Case_Effect", "fields": {"l_Enemy": ["Enemy"], "c_Audio_Source": {"entity": 2},
        "s_Heart_Bit": "heartbeat_loop", "s_Chaese_Effect": "chase_loop", "_Distance_From_Enemy_Redious": 5,
        "_Set_Cold_Down_Timer": )" + std::to_string(hold) + R"(}}]},
    {"id": 2, "name": "Chase Audio", "parent": 1, "components": [{"type": "AudioSource"}]},
    {"id": 3, "name": "Enemy", "position": [20, 0, 0], "components": [{"type": "AI_BASE_CLASS"},
      {"type": "Rigidbody", "fields": {"isKinematic": true, "useGravity": false}}]},
    {"id": 4, "name": "EnemyBody", "layer": "Enemy", "parent": 3, "components": [
      {"type": "CapsuleCollider", "fields": {"radius": 0.3, "height": 1.8, "center": [0, 0.9, 0]}}]}]})";
}

class ChaseEffect : public testing::Test {
 protected:
  void Load(float hold) {
    Com::Vostrane::RegisterGameTypes();
    world = std::make_unique<World>(WorldOptions{"", "", true, 5, true, {}});
    ASSERT_TRUE(world->LoadSceneFromText(Scene(hold), "chase_effect.json")) << world->LastError();
    effect = world->GetScene().FindById(1)->GetComponent<Enemy_Case_Effect>();
    enemy = world->GetScene().FindById(3)->GetComponent<AI_BASE_CLASS>();
    source = world->GetScene().FindById(2)->GetComponent<AudioSource>();
    ASSERT_EQ(effect->Enemys.Get(), enemy);
  }
  // Seen by the presence check in the very next frame, fixed step or not.
  // Re-adding the body lets the very next presence check see it where it now stands (a moved
  // body's bounds are otherwise refreshed only by the next fixed step).
  void Place(Vec3 p) {
    Entity& e = enemy->GetEntity();
    e.GetTransform().SetPosition(p);
    e.SetActive(false);
    e.SetActive(true);
  }
  // Steps `frames` frames and returns the volume after each.
  std::vector<float> Run(int frames) {
    std::vector<float> v;
    for (int i = 0; i < frames; ++i) {
      world->Step(kDt);
      v.push_back(source->Volume());
    }
    return v;
  }
  std::unique_ptr<World> world;
  Enemy_Case_Effect* effect = nullptr;
  AI_BASE_CLASS* enemy = nullptr;
  AudioSource* source = nullptr;
};

TEST_F(ChaseEffect, StartsSilentAndLoopingWithNothingNear) {
  Load(1);
  Run(1);
  EXPECT_TRUE(source->Loop());
  EXPECT_EQ(source->Volume(), 0.0f);
  // Silent at once: the hold counter starts empty.
  EXPECT_TRUE(effect->isChessColdDownDone);
  EXPECT_FALSE(effect->isEnemyInRedious);
}

// Volume after each listed frame, counted from the phase's first frame.
struct Phase {
  const char* what;
  Vec3 enemyAt;
  bool chasing;
  bool canMove;
  int frames;
  std::vector<std::pair<int, float>> volumes;  // (frame, volume)
  const char* clip;
};

TEST_F(ChaseEffect, VolumesStepByAHundredthAndHoldByTheCounter) {
  // A hold of 1.0 runs 10 frames at 0.1 each.
  Load(1.0f);
  Run(1);
  const Phase phases[] = {
      {"chase comes near", kNear, true, true, 130, {{1, 0.01f}, {50, 0.5f}, {100, 1.0f}, {130, 1.0f}}, "chase_loop"},
      {"enemy leaves: hold, then fade", kFar, false, true, 115,
       {{1, 1.0f}, {10, 1.0f}, {11, 0.99f}, {60, 0.5f}, {109, 0.01f}, {110, 0.0f}, {115, 0.0f}}, "chase_loop"},
      {"near, not chasing: heartbeat", kNear, false, true, 40, {{1, 0.01f}, {40, 0.4f}}, "heartbeat_loop"},
      {"starts chasing in the heartbeat", kNear, true, true, 10, {{1, 0.41f}, {10, 0.5f}}, "chase_loop"},
      {"player caught: hold, then fade", kNear, true, false, 70, {{10, 0.5f}, {11, 0.49f}, {60, 0.0f}}, "chase_loop"},
  };
  for (const Phase& p : phases) {
    SCOPED_TRACE(p.what);
    Place(p.enemyAt);
    enemy->isChessingPlayer = p.chasing;
    effect->_Player_Movement->isMove = p.canMove;
    const std::vector<float> v = Run(p.frames);
    for (auto [frame, volume] : p.volumes) EXPECT_NEAR(v[static_cast<size_t>(frame - 1)], volume, 1e-5f) << "frame " << frame;
    EXPECT_EQ(source->Clip().name, p.clip);
    EXPECT_TRUE(source->IsPlaying());
  }
  EXPECT_TRUE(effect->isChessColdDownDone);
}

TEST_F(ChaseEffect, NoHeartbeatUntilTheChaseSoundHasHeldAndFaded) {
  Load(2.0f);  // 20 frames of hold
  Run(1);
  Place(kNear);
  enemy->isChessingPlayer = true;
  Run(30);
  ASSERT_NEAR(source->Volume(), 0.3f, 1e-5f);
  // Still near, no longer chasing: the chase sound holds 20 frames and fades 30 before any
  // heartbeat, and the heartbeat then rises from silence.
  enemy->isChessingPlayer = false;
  const std::vector<float> v = Run(60);
  for (int f = 1; f <= 20; ++f) EXPECT_NEAR(v[static_cast<size_t>(f - 1)], 0.3f, 1e-5f) << "frame " << f;
  EXPECT_NEAR(v[20], 0.29f, 1e-5f);
  EXPECT_NEAR(v[49], 0.0f, 1e-5f);
  EXPECT_EQ(source->Clip().name, "heartbeat_loop");
  // Frame 51 finds the fade done and starts the heartbeat in the same step.
  EXPECT_NEAR(v[50], 0.01f, 1e-5f);
  EXPECT_NEAR(v[59], 0.10f, 1e-5f);
}

TEST_F(ChaseEffect, WithNoHoldTheFadeStartsInTheNextFrame) {
  Load(0);
  Run(1);
  Place(kNear);
  enemy->isChessingPlayer = true;
  Run(20);
  Place(kFar);
  const std::vector<float> v = Run(21);
  EXPECT_NEAR(v[0], 0.19f, 1e-5f);
  EXPECT_NEAR(v[19], 0.0f, 1e-5f);
  EXPECT_TRUE(effect->isChessColdDownDone);
}

TEST_F(ChaseEffect, AnEnemySwitchedOffIsNotNear) {
  Load(1);
  Place(kNear);
  enemy->GetEntity().SetActive(false);
  Run(5);
  EXPECT_FALSE(effect->isEnemyInRedious);
  EXPECT_EQ(source->Volume(), 0.0f);
}

}  // namespace
