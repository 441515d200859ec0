// A test driver for the escape runs on the real level: it walks the player with input (the
// look axis turns it, the forward axis walks it) along waypoints it is given, and stands in for
// the interaction controller by calling the operations the controller will call (lock work,
// bomb parts, the shutter's request, door requests).
#pragma once

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_flow/game_manager.h"
#include "game/game_types.h"
#include "game/house/door.h"
#include "game/player/cross_input.h"
#include "game/player/movement.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"

namespace EscapeDriver {

constexpr float kFrame = 1.0f / 60.0f;

class Driver {
 public:
  explicit Driver(uint64_t seed) {
    Com::Vostrane::RegisterGameTypes();
    Platform::WorldOptions o;
    o.seeded = true;
    o.seed = seed;
    world_ = std::make_unique<Platform::World>(o);
    world_->Settings().SetString("GameMod", "Practice");
    loaded_ = world_->LoadScene("01_Level");
    EXPECT_TRUE(loaded_) << world_->LastError();
    if (!loaded_) return;
    player_ = world_->GetScene().FindFirst<Com::Vostrane::Player::Movement>();
    input_ = world_->GetScene().FindFirst<Com::Vostrane::InputSystem::Cross_Input>();
    manager_ = world_->GetScene().FindFirst<Com::Vostrane::Manager::GameManager>();
  }

  bool Ready() const { return loaded_ && player_ && input_ && manager_; }
  Platform::World& World() { return *world_; }
  Platform::Scene& Scene() { return world_->GetScene(); }
  Platform::Entity& Player() { return player_->GetEntity(); }
  double Time() const { return world_->GetTime().GameTime(); }
  bool InLevel() const { return world_->GetScene().Name() == "01_Level"; }

  // One frame with the forward axis at `forward` and the look axis at `look`.
  void Step(float forward = 0, float look = 0) {
    Platform::InputFrame f;
    f.axisOverrides.emplace_back("Vertical", forward);
    f.axisOverrides.emplace_back("Horizontal", 0.0f);
    f.axisOverrides.emplace_back("Mouse X", look);
    f.axisOverrides.emplace_back("Mouse Y", 0.0f);
    world_->GetOrAddSystem<Platform::InputSystem>().QueueFrame(f);
    world_->Step(kFrame);
  }
  void Idle(int frames) {
    for (int i = 0; i < frames && InLevel(); ++i) Step();
  }

  // Through the day's intro, while the player is frozen.
  bool WaitForIntro(int maxFrames = 60 * 30) {
    for (int i = 0; i < maxFrames; ++i) {
      if (!manager_->isCutScene && i > 0) return true;
      Step();
    }
    return false;
  }

  // Turns towards `target` (on the ground plane) and walks there; false if it never arrives.
  bool WalkTo(Platform::Vec3 target, float within = 0.2f, int maxFrames = 60 * 20) {
    for (int i = 0; i < maxFrames; ++i) {
      Platform::Vec3 at = Player().GetTransform().Position();
      Platform::Vec3 to{target.x - at.x, 0, target.z - at.z};
      const float dist = std::sqrt(to.x * to.x + to.z * to.z);
      if (dist < within) {
        Step();
        return true;
      }
      const float err = YawError(to);
      // Look speed per unit of axis: the sensitivity times the fixed step.
      const float perUnit = input_->_MouseSensitivity * world_->GetTime().FixedDeltaTime();
      const float turn = std::fmax(-6.0f, std::fmin(6.0f, err));
      const float look = perUnit > 0 ? turn / perUnit : 0;
      const float forward = std::fabs(err) < 25 ? std::fmin(1.0f, dist / 0.5f + 0.2f) : 0;
      Step(forward, look);
    }
    return false;
  }
  bool Walk(const std::vector<Platform::Vec3>& route) {
    for (auto& p : route) {
      if (!WalkTo(p)) {
        ADD_FAILURE() << "did not reach (" << p.x << ", " << p.z << "); stands at (" << Player().GetTransform().Position().x
                      << ", " << Player().GetTransform().Position().z << ")";
        return false;
      }
    }
    return true;
  }

  // The controller inverts a door's request with the hot key; here the request is set.
  void OpenDoor(const std::string& name) {
    auto* e = Scene().FindByName(name);
    ASSERT_NE(e, nullptr) << name;
    e->GetComponent<Com::Vostrane::Environmet::Door>()->isDoor_Open = true;
    Idle(50);
  }

  // Frames until the level is left (the menu loaded, or tried when the menu is not there yet).
  int FramesUntilLevelLeft(int maxFrames = 60 * 20) {
    for (int i = 1; i <= maxFrames; ++i) {
      Step();
      if (!InLevel()) return i;
    }
    return -1;
  }
  // The scene that replaced the level is the main menu (or its load was tried: the menu scene
  // is not part of the project yet, and a failed load names its file).
  bool LeftForMainMenu() const {
    return world_->GetScene().Name() == "MainMenu" || world_->LastError().find("MainMenu.json") != std::string::npos;
  }

 private:
  float YawError(Platform::Vec3 to) {
    const Platform::Vec3 fwd = Player().GetTransform().Forward();
    const float want = std::atan2(to.x, to.z);
    const float have = std::atan2(fwd.x, fwd.z);
    float d = (want - have) * 57.29578f;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    return d;
  }

  std::unique_ptr<Platform::World> world_;
  bool loaded_ = false;
  Com::Vostrane::Player::Movement* player_ = nullptr;
  Com::Vostrane::InputSystem::Cross_Input* input_ = nullptr;
  Com::Vostrane::Manager::GameManager* manager_ = nullptr;
};

}  // namespace EscapeDriver
