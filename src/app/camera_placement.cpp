#include "app/camera_placement.h"

#include <cstdio>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace App {

bool ParseCameraPose(const std::string& text, CameraPose& out) {
  float v[5] = {0, 0, 0, 0, 0};
  char tail = 0;
  const int n = std::sscanf(text.c_str(), "%f,%f,%f,%f,%f%c", &v[0], &v[1], &v[2], &v[3], &v[4], &tail);
  if (n != 4 && n != 5) return false;
  out.position = {v[0], v[1], v[2]};
  out.yaw = v[3];
  out.pitch = n == 5 ? v[4] : 0.0f;
  return true;
}

void CameraPlacement::LateUpdate(float) {
  Platform::Entity* camera = world_.GetScene().FindWithTag("MainCamera");
  if (!camera) return;
  camera->GetTransform().SetPositionAndRotation(pose_.position, Platform::Quat::Euler(pose_.pitch, pose_.yaw, 0));
}

}  // namespace App
