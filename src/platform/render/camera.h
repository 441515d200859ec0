// Camera: a view into the scene. Cameras draw in ascending "depth"; one with "clearDepthOnly"
// draws over the cameras before it (the weapon camera). The main camera is the live camera
// whose entity is tagged "MainCamera" (see RenderSystem::MainCamera). Screen points are pixels with the origin at the
// bottom-left; the picture and ScreenPointToRay use the same matrices.
// Depends on core.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace Platform {

class World;

class Camera : public Component {
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClip = 0.1f;
  float farClip = 100.0f;
  // Alpha 0: clear to the scene's sky colour.
  Color clearColor{0, 0, 0, 0};
  float depth = 0.0f;
  LayerMask cullingMask = LayerMask::All();
  bool clearDepthOnly = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  static Camera* Main(World& world);

  // Through the screen point (pixels) of a screen of the current Screen size, from the near
  // plane outwards.
  Ray ScreenPointToRay(Vec2 pixels) const;
  Ray ScreenPointToRay(Vec2 pixels, int screenWidth, int screenHeight) const;
  // Pixels (x, y) and the distance in front of the camera (z, negative behind it).
  Vec3 WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const;

  Mat4 ViewMatrix() const;
  Mat4 ProjectionMatrix(float aspect) const;
};

}  // namespace Platform
