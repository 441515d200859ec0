// CameraPlacement: --camera X,Y,Z,YAW,PITCH holds the main camera at a fixed place and heading
// after everything else has moved it in a frame, so a screenshot shows one chosen view of a
// room (the player, the intro and the head bob go on underneath).
#pragma once

#include <string>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace App {

struct CameraPose {
  Platform::Vec3 position;
  float yaw = 0;    // degrees about Y, 0 looks along +Z
  float pitch = 0;  // degrees, positive looks down
};

// Parses "X,Y,Z,YAW,PITCH" (PITCH may be left out); false on anything else.
bool ParseCameraPose(const std::string& text, CameraPose& out);

class CameraPlacement final : public Platform::System {
 public:
  CameraPlacement(Platform::World& world, CameraPose pose) : System(world), pose_(pose) {}
  // After the animators, timelines and agents.
  int Order() const override { return 10000; }
  void LateUpdate(float dt) override;

 private:
  CameraPose pose_;
};

}  // namespace App
