/*
 * Reads a camera pose from text and, late in each frame, writes it over the transform of the
 * entity tagged MainCamera; without such an entity it does nothing.
 */
#include "app/camera_placement.h"

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace App {

bool ParseCameraPose(const std::string& text, CameraPose& out) {
  // Four or five plain numbers split by commas; nothing else before, between or after them.
  float v[5] = {0, 0, 0, 0, 0};
  int n = 0;
  const char* p = text.c_str();
  while (n < 5) {
    // strtof would skip leading blanks by itself, so "1, 2,3,4" has to be refused here.
    if (*p == '\0' || std::isspace(static_cast<unsigned char>(*p))) return false;
    char* end = nullptr;
    // strtof sets errno on overflow but never clears it, so a stale value would reject a good
    // number.
    errno = 0;
    const float f = std::strtof(p, &end);
    if (end == p || errno != 0 || !std::isfinite(f)) return false;
    v[n++] = f;
    p = end;
    if (*p == '\0') break;
    if (*p != ',') return false;
    ++p;
  }
  if (*p != '\0' || n < 4) return false;
  out.position = {v[0], v[1], v[2]};
  out.yaw = v[3];
  // "1,2,3,90" ends with n at 4, which leaves the pitch level.
  out.pitch = n == 5 ? v[4] : 0.0f;
  return true;
}

void CameraPlacement::LateUpdate(float) {
  Platform::Entity* camera = world_.GetScene().FindWithTag("MainCamera");
  if (!camera) return;
  camera->GetTransform().SetPositionAndRotation(pose_.position, Platform::Quat::Euler(pose_.pitch, pose_.yaw, 0));
}

}  // namespace App
