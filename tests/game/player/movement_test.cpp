/*
 * Walks a player through a small physics scene and checks speed, crouching, gravity, looking,
 * pushing and footsteps. Each test builds a new world from PlayerScene, lets it settle for some
 * frames, then feeds stick or mouse input through Cross_Input, which Movement reads. Results are
 * taken from the Movement fields, the character body, the camera and the transforms. Run and
 * crouch flags are written straight to Cross_Input, while freezes come from the game manager, the
 * main door or isMove.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "game/escape/main_door_controller.h"
#include "game/game_flow/game_manager.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/character_body.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "player_fixture.h"

namespace {

using namespace Platform;
using Com::Vostrane::InputSystem::Cross_Input;
using Com::Vostrane::Manager::GameManager;
using Com::Vostrane::Player::Main_Door_Controller;
using Com::Vostrane::Player::Movement;
using PlayerTest::Frame;
using PlayerTest::Idle;

// These repeat the numbers written in PlayerScene, with kStand matching the body's height there.
// Change both places together.
constexpr float kMove = 4, kRun = 8, kCrouchSpeed = 2, kStand = 2, kCrouchHeight = 1;

// The defaults give a player standing on the floor with no intro, ready to move after a few
// frames.
struct SceneSpec {
  bool intro = false;     // the manager plays the day intro (4 s)
  float gravity = -9.81f;
  float startY = 0.0f;
  std::string extra;      // more entities, with a leading comma
};

std::string PlayerScene(const SceneSpec& s) {
  // Without an intro this is empty, which leaves the manager an empty but still valid fields
  // object.
  std::string intro = s.intro ? R"("s_CutScenes": {"asset": "Day_Intro"})" : "";
  return R"({"entities": [
    {"id": 1, "name": "Game", "components": [{"type": "GameManager", "fields": {)" + intro + R"(}}]},
    {"id": 2, "name": "Controls", "components": [{"type": "Cross_Input", "fields": {"_MouseSensitivity": 1}}]},
    {"id": 3, "name": "Player", "tag": "Player", "position": [0, )" + std::to_string(s.startY) + R"(, 0], "components": [
      {"type": "CharacterBody", "fields": {"height": 2, "radius": 0.4, "center": [0, 1, 0]}},
      {"type": "AudioSource", "fields": {"clip": "steps", "loop": true}},
      {"type": "Movement", "fields": {"MoveSpeed": 4, "RunSpeed": 8, "CrouchSpeed": 2,
        "Set_Capsule_Collider_Height_Crouch": 1, "_Defult_Gravity": )" + std::to_string(s.gravity) + R"(}}]},
    {"id": 4, "name": "Camera", "tag": "MainCamera", "parent": 3, "position": [0, 1.6, 0], "components": [{"type": "Camera"}]},
    {"id": 5, "name": "Floor", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"id": 6, "name": "Main_Door", "components": [{"type": "Main_Door_Controller"}]})" +
         s.extra + "]}";
}

// The raw pointers point into the current world. Each Load replaces that world and looks them all
// up again, so a pointer or entity kept from before a Load must not be used after it.
class MovementTest : public ::testing::Test {
 protected:
  // A fresh world each time, so table cases do not share state.
  void Load(const SceneSpec& setup = {}) {
    // Registration comes first because loading the scene text creates components from their type
    // names.
    Com::Vostrane::RegisterGameTypes();
    world = std::make_unique<World>(PlayerTest::Options());
    ASSERT_TRUE(world->LoadSceneFromText(PlayerScene(setup), "player")) << world->LastError();
    mv = world->GetScene().FindFirst<Movement>();
    in = world->GetScene().FindFirst<Cross_Input>();
    gm = world->GetScene().FindFirst<GameManager>();
    player = &mv->GetEntity();
    body = player->GetComponent<CharacterBody>();
    camera = world->GetScene().FindById(4);
  }
  // The axes are sent again each frame because a stick value lasts for one frame only. An Idle
  // afterwards therefore acts as letting go of the stick.
  void Walk(int frames, float h, float v) {
    for (int i = 0; i < frames; ++i) Frame().Axis("Horizontal", h).Axis("Vertical", v).Step(*world);
  }
  void Look(int frames, float mouseX, float mouseY) {
    for (int i = 0; i < frames; ++i) Frame().Axis("Mouse X", mouseX).Axis("Mouse Y", mouseY).Step(*world);
  }
  // Drops the height, so settling on the floor does not count as walking distance.
  static Vec3 Flat(Vec3 p) { return {p.x, 0, p.z}; }

  std::unique_ptr<World> world;
  Movement* mv = nullptr;
  Cross_Input* in = nullptr;
  GameManager* gm = nullptr;
  Entity* player = nullptr;
  Entity* camera = nullptr;
  CharacterBody* body = nullptr;
};

TEST_F(MovementTest, FindsItsPartsWhenCreated) {
  Load();
  EXPECT_TRUE(mv->isMove);
  EXPECT_EQ(mv->c_Controller.Get(), body);
  EXPECT_EQ(mv->s_Input.Get(), in);
  EXPECT_EQ(mv->s_GameManager.Get(), gm);
  EXPECT_EQ(&mv->c_Main_Camera_Of_Player->GetEntity(), camera);
  // The standing height is read from the body only once a frame has run, unlike the links above.
  Idle(*world);
  EXPECT_FLOAT_EQ(mv->cCapsuleColiderHeight, kStand);
}

TEST_F(MovementTest, SpeedFollowsStickRunAndCrouch) {
  struct Case {
    const char* name;
    float stick;
    bool run, crouch;
    float speed;
    float height;  // settled body height
  };
  // Speed is the stick value times the chosen pace, so half a stick while crouched gives 0.5 * 2 =
  // 1 m/s. With both flags set the player walks at 4 m/s and stays upright.
  const Case cases[] = {
      {"walk", 1.0f, false, false, kMove, kStand},
      {"run", 1.0f, true, false, kRun, kStand},
      {"half stick crouched", 0.5f, false, true, 0.5f * kCrouchSpeed, kCrouchHeight},
      // Both asked for: neither.
      {"run and crouch", 1.0f, true, true, kMove, kStand},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    Idle(*world, 10);
    in->isRun = c.run;
    in->isCrouch = c.crouch;
    // These frames are a run-up and are not measured. The distance is taken over the next 60
    // frames, when the height no longer changes.
    Walk(30, 0, c.stick);  // height settles, speed is reached at once
    EXPECT_FLOAT_EQ(mv->Dir_Walk.y, c.speed);
    EXPECT_NEAR(body->Height(), c.height, 1e-3f);
    const Vec3 from = player->GetTransform().Position();
    Walk(60, 0, c.stick);
    const Vec3 moved = Flat(player->GetTransform().Position() - from);
    // One second forward (+Z) at the case's speed.
    EXPECT_NEAR(moved.z, c.speed, 0.05f * c.speed);
    EXPECT_NEAR(moved.x, 0.0f, 0.01f);
  }
}

TEST_F(MovementTest, SidewaysStickMovesAlongTheBodysRight) {
  Load();
  Idle(*world, 5);
  player->GetTransform().SetRotation(Quat::Euler(0, 90, 0));  // facing +X, right is -Z
  const Vec3 from = player->GetTransform().Position();
  // Thirty frames are half a second, so at 4 m/s the player should travel 2 m towards -Z.
  Walk(30, 1.0f, 0.0f);
  const Vec3 moved = Flat(player->GetTransform().Position() - from);
  EXPECT_NEAR(moved.z, -0.5f * kMove, 0.05f * kMove);
  EXPECT_NEAR(moved.x, 0.0f, 0.01f);
}

TEST_F(MovementTest, CrouchSmoothsTheHeightAndBack) {
  Load();
  Idle(*world, 5);
  in->isCrouch = true;
  Idle(*world);
  // After one frame the height must lie strictly between 1 and 2, which rules out a jump straight
  // to the crouch height.
  EXPECT_LT(body->Height(), kStand);
  EXPECT_GT(body->Height(), kCrouchHeight);
  Idle(*world, 60);
  EXPECT_FLOAT_EQ(body->Height(), kCrouchHeight);
  Idle(*world);
  // The centre has to stay at half the height, here 0.5, so that the bottom of the body remains at
  // the player's feet.
  EXPECT_NEAR(body->Center().y, 0.5f * kCrouchHeight, 1e-4f);
  // The camera follows the body's height.
  EXPECT_NEAR(camera->GetTransform().LocalPosition().y, kCrouchHeight, 0.02f);

  in->isCrouch = false;
  Idle(*world);
  EXPECT_GT(body->Height(), kCrouchHeight);
  EXPECT_LT(body->Height(), kStand);
  // Lands on the standing height exactly, not a rounding step short of it.
  int frames = 0;
  // Compares floats exactly on purpose, since merely coming close would keep the smoothing
  // running. The cap of 120 frames ends the loop if the height never arrives, and the assertion
  // below then fails.
  while (body->Height() != kStand && frames < 120) {
    Idle(*world);
    ++frames;
  }
  ASSERT_EQ(body->Height(), kStand);
  // Standing exactly: the crouch step stops before touching the smoothing rate.
  const float rate = mv->_Crouch_Velocity;
  Idle(*world, 3);
  EXPECT_EQ(body->Height(), kStand);
  EXPECT_EQ(mv->_Crouch_Velocity, rate);
  EXPECT_EQ(body->Center(), (Vec3{0, 0.5f * kStand, 0}));
  EXPECT_NEAR(camera->GetTransform().LocalPosition().y, kStand, 0.02f);
}

TEST_F(MovementTest, GravityPullsUntilGroundedThenHoldsMinusTwo) {
  for (float gravity : {-9.81f, -30.0f}) {
    SCOPED_TRACE(gravity);
    SceneSpec setup;
    setup.gravity = gravity;
    setup.startY = 2.0f;
    Load(setup);
    Idle(*world);
    ASSERT_FALSE(body->IsGrounded());
    // _Gravity is a falling speed that builds up each frame: with -9.81 and 60 frames a second it
    // changes by about -0.16 per frame.
    const float before = mv->_Gravity;
    Idle(*world);
    EXPECT_NEAR(mv->_Gravity, before + gravity * PlayerTest::kFrame, 1e-4f);
    Idle(*world, 120);
    EXPECT_TRUE(body->IsGrounded());
    // Checked over several frames because the speed must be held at -2 on the ground, not grow
    // again between contacts.
    for (int i = 0; i < 5; ++i) {
      Idle(*world);
      EXPECT_FLOAT_EQ(mv->_Gravity, -2.0f);
    }
    EXPECT_NEAR(player->GetTransform().Position().y, 0.0f, 0.05f);
  }
}

TEST_F(MovementTest, LookTiltStopsAtSeventyFiveAndTurnsTheBody) {
  Load();
  Idle(*world, 3);
  // Mouse up 100 degrees a frame: the view tilts up to the stop and no further.
  Look(10, 0, 1000);
  EXPECT_FLOAT_EQ(mv->xRotation, -75.0f);
  EXPECT_LT(AngleBetween(camera->GetTransform().LocalRotation(), Quat::Euler(-75, 0, 0)), 1e-2f);
  // The way back starts at -75, so two frames of 100 degrees already reach the lower stop and the
  // rest press against it.
  Look(20, 0, -1000);
  EXPECT_FLOAT_EQ(mv->xRotation, 75.0f);
  EXPECT_LT(AngleBetween(camera->GetTransform().LocalRotation(), Quat::Euler(75, 0, 0)), 1e-2f);

  // Mouse right 5 degrees a frame (50 * the manager's default sensitivity 5 * 0.02 s) turns the
  // body right; the camera keeps its tilt only.
  Look(6, 50, 0);
  // Six frames of 5 degrees make 30, so forward should be (sin 30, cos 30), about (0.5, 0.87) in x
  // and z.
  const Vec3 f = player->GetTransform().Forward();
  EXPECT_NEAR(f.x, std::sin(30 * kDeg2Rad), 1e-3f);
  EXPECT_NEAR(f.z, std::cos(30 * kDeg2Rad), 1e-3f);
  EXPECT_FLOAT_EQ(mv->xRotation, 75.0f);
}

TEST_F(MovementTest, StillLookLeavesTheViewAsItIs) {
  // The look delta is the mouse axis * sensitivity 5 * 0.02 s; below 1e-5 it counts as still.
  struct Case {
    const char* name;
    float mouseX;
    bool viewSetFromTilt;
  };
  // Scaled by 5 * 0.02 = 0.1, the mouse value 5e-5 becomes 5e-6 and is ignored, while 2e-4 becomes
  // 2e-5 and counts as movement.
  const Case cases[] = {
      {"no movement", 0.0f, false},
      {"below the threshold", 5e-5f, false},
      {"just above it", 2e-4f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Load();
    Idle(*world, 3);
    // Something else turned the view meanwhile.
    const Quat turned = Quat::Euler(10, 40, 0);
    camera->GetTransform().SetLocalRotation(turned);
    Look(3, c.mouseX, 0);
    // A real movement rebuilds the camera's rotation from xRotation, still 0 here, and so wipes
    // the outside turn. A still mouse must leave that turn alone.
    const Quat want = c.viewSetFromTilt ? Quat::Euler(0, 0, 0) : turned;
    EXPECT_LT(AngleBetween(camera->GetTransform().LocalRotation(), want), 1e-2f);
  }
}

TEST_F(MovementTest, FrozenDuringIntroEscapeAndCatch) {
  enum Freeze { Intro, Escape, Caught };
  for (Freeze freeze : {Intro, Escape, Caught}) {
    SCOPED_TRACE(freeze);
    SceneSpec setup;
    setup.intro = freeze == Intro;
    Load(setup);
    Idle(*world, 10);
    // Only the door's flag is set. The manager has to pick it up and raise isEscape, which is why
    // two frames pass before the check.
    if (freeze == Escape) world->GetScene().FindFirst<Main_Door_Controller>()->isEscapeCo = true;
    if (freeze == Caught) mv->isMove = false;
    Idle(*world, 2);
    // Makes sure the freeze is really on, or a still player would prove nothing. The whole case
    // takes 42 frames, about 0.7 s, so the 4 s intro is still running at the end.
    if (freeze == Intro) {
      ASSERT_TRUE(gm->isCutScene);
    }
    if (freeze == Escape) {
      ASSERT_TRUE(gm->isEscape);
    }
    // Taken after the settling frames, so the exact comparison below sees only what the stick and
    // mouse do.
    const Vec3 from = player->GetTransform().Position();
    const Quat turn = player->GetTransform().Rotation();
    for (int i = 0; i < 30; ++i)
      Frame().Axis("Vertical", 1).Axis("Mouse X", 200).Axis("Mouse Y", 200).Step(*world);
    EXPECT_EQ(player->GetTransform().Position(), from);
    EXPECT_EQ(player->GetTransform().Rotation(), turn);
    EXPECT_FLOAT_EQ(mv->xRotation, 0.0f);
  }
}

TEST_F(MovementTest, EscapeStandsACrouchedPlayerUp) {
  Load();
  Idle(*world, 5);
  in->isCrouch = true;
  Idle(*world, 60);
  ASSERT_FLOAT_EQ(body->Height(), kCrouchHeight);
  // The test never clears isCrouch itself, so the escape alone has to bring the body back to full
  // height.
  world->GetScene().FindFirst<Main_Door_Controller>()->isEscapeCo = true;
  Idle(*world, 60);
  EXPECT_FLOAT_EQ(body->Height(), kStand);
}

TEST_F(MovementTest, WalkingIntoALooseBoxPushesIt) {
  // The kinematic pass is the control: the same walk into the same box must leave it where it is.
  for (bool kinematic : {false, true}) {
    SCOPED_TRACE(kinematic ? "kinematic" : "loose");
    SceneSpec setup;
    setup.extra = R"(, {"id": 7, "name": "Box", "position": [0, 0.5, 1.6], "components": [
        {"type": "BoxCollider", "fields": {"size": [1, 1, 1]}},
        {"type": "Rigidbody", "fields": {"mass": 0.05, "isKinematic": )" +
                   std::string(kinematic ? "true" : "false") + "}}]}";
    Load(setup);
    Entity* box = world->GetScene().FindById(7);
    Idle(*world, 10);
    const Vec3 from = box->GetTransform().Position();
    // The box's near face is at z = 1.1 and the player's radius is 0.4, leaving a 0.7 m gap. At 4
    // m/s that closes in about 11 frames, so most of the 90 are spent pushing.
    Walk(90, 0, 1);
    const float pushed = box->GetTransform().Position().z - from.z;
    if (kinematic) {
      EXPECT_NEAR(pushed, 0.0f, 1e-4f);
    } else {
      EXPECT_GT(pushed, 0.1f);
    }
  }
}

TEST_F(MovementTest, WalkingOnTopOfALooseBoxDoesNotPushIt) {
  SceneSpec setup;
  setup.startY = 1.0f;
  // The crate's top is at y = 1, the same as startY, so the player begins standing on it.
  setup.extra = R"(, {"id": 7, "name": "Crate", "position": [0, 0.5, 0], "components": [
      {"type": "BoxCollider", "fields": {"size": [4, 1, 4]}}, {"type": "Rigidbody", "fields": {"mass": 1}}]})";
  Load(setup);
  Entity* crate = world->GetScene().FindById(7);
  Idle(*world, 20);
  ASSERT_TRUE(body->IsGrounded());
  const Vec3 from = crate->GetTransform().Position();
  // Half a stick gives 2 m/s, so 30 frames cover about 1 m and the player stays on a crate that
  // reaches 2 m from its middle.
  Walk(30, 0, 0.5f);
  EXPECT_GT(player->GetTransform().Position().z, 0.5f);
  // Contact must be from below only, the case in which walking may not push the body that was
  // touched.
  EXPECT_EQ(mv->m_CollisionFlags, kCollisionBelow);
  EXPECT_LT(Distance(Flat(crate->GetTransform().Position()), Flat(from)), 0.01f);
}

TEST_F(MovementTest, FootstepsFollowWalkingAndHoldWhileCaught) {
  Load();
  AudioSource* steps = player->GetComponent<AudioSource>();
  ASSERT_EQ(mv->c_Audio_Player.Get(), steps);
  Idle(*world, 10);
  EXPECT_FALSE(steps->IsPlaying());
  Walk(10, 0, 1);
  EXPECT_TRUE(steps->IsPlaying());
  Idle(*world, 3);
  EXPECT_FALSE(steps->IsPlaying());

  // Caught mid-stride: the loop goes on as it was.
  Walk(10, 0, 1);
  mv->isMove = false;
  // No stick is held for this whole second, yet the loop plays on, because footsteps are not
  // updated while isMove is off. Turning it back on lets the idle stick stop them.
  Idle(*world, 60);
  EXPECT_TRUE(steps->IsPlaying());
  mv->isMove = true;
  Idle(*world, 3);
  EXPECT_FALSE(steps->IsPlaying());
}

TEST_F(MovementTest, RotatedPlayerToLookTurnsOnlyTheCamera) {
  Load();
  Idle(*world, 3);
  mv->isMove = false;
  const Quat bodyTurn = player->GetTransform().Rotation();
  const Vec3 eye = camera->GetTransform().Position();
  // The target is level with the eye and 5 m along +X, so the camera should end up facing +X. The
  // bound of 0.999 allows an error of about 2.5 degrees.
  mv->Rotated_Player_To_Look(eye + Vec3{5, 0, 0});
  Idle(*world, 30);
  EXPECT_GT(Dot(camera->GetTransform().Forward(), Vec3{1, 0, 0}), 0.999f);
  EXPECT_EQ(player->GetTransform().Rotation(), bodyTurn);
}

}  // namespace
