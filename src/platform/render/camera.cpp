/*
 * Turns an entity's pose and the lens fields into matrices, and converts between screen pixels and
 * world space. Enabling adds the camera to the world's RenderSystem, creating that if needed;
 * disabling removes it, and Main asks the same system. Matrices and rays are worked out afresh on
 * each call, so a moved entity or changed field shows at once.
 */
#include "platform/render/camera.h"

#include <cmath>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace Platform {

void Camera::Fields(FieldVisitor& v) {
  v("fieldOfView", fieldOfView);
  v("nearClip", nearClip);
  v("farClip", farClip);
  v("clearColor", clearColor);
  v("depth", depth);
  v("cullingMask", cullingMask);
  v("clearDepthOnly", clearDepthOnly);
}

void Camera::OnEnable() { GetWorld().GetOrAddSystem<RenderSystem>().Add(this); }

void Camera::OnDisable() {
  if (auto* s = GetWorld().GetSystem<RenderSystem>()) s->Remove(this);
}

Camera* Camera::Main(World& world) {
  RenderSystem* s = world.GetSystem<RenderSystem>();
  return s ? s->MainCamera() : nullptr;
}

Mat4 Camera::ViewMatrix() const {
  const Transform& t = GetEntity().GetTransform();
  // Unit scale, so a scaled entity does not stretch the view.
  return Mat4::TRS(t.Position(), t.Rotation(), Vec3::One()).Inverse();
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
  return Mat4::Perspective(fieldOfView, aspect, nearClip, farClip);
}

Ray Camera::ScreenPointToRay(Vec2 pixels) const {
  return ScreenPointToRay(pixels, GetWorld().GetDevice().ScreenWidth(), GetWorld().GetDevice().ScreenHeight());
}

Ray Camera::ScreenPointToRay(Vec2 pixels, int screenWidth, int screenHeight) const {
  const float w = screenWidth > 0 ? static_cast<float>(screenWidth) : 1.0f;
  const float h = screenHeight > 0 ? static_cast<float>(screenHeight) : 1.0f;
  const float ndcX = 2.0f * pixels.x / w - 1.0f;
  const float ndcY = 2.0f * pixels.y / h - 1.0f;
  const float tanHalf = std::tan(fieldOfView * 0.5f * kDeg2Rad);
  // An offset at depth 1: with a 90 degree field, pixel (800, 300) of 800 x 600 gives about
  // (1.333, 0, 1).
  const Vec3 local{ndcX * tanHalf * (w / h), ndcY * tanHalf, 1.0f};
  const Transform& t = GetEntity().GetTransform();
  const Quat rot = t.Rotation();
  Ray ray;
  ray.direction = (rot * local).Normalized();
  // Uses the unnormalized vector, whose z is 1, so the origin lies on the near plane off-centre
  // too.
  ray.origin = t.Position() + rot * (local * nearClip);
  return ray;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world, int screenWidth, int screenHeight) const {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  const Vec3 view = ViewMatrix().MultiplyPoint(world);
  const Vec4 clip = ProjectionMatrix(w / h) * Vec4(view, 1.0f);
  if (std::fabs(clip.w) < 1e-12f) return {0, 0, view.z};
  return {(clip.x / clip.w * 0.5f + 0.5f) * w, (clip.y / clip.w * 0.5f + 0.5f) * h, view.z};
}

}  // namespace Platform
