// Image: a coloured rectangle, optionally showing a sprite of the UI's sprite library, drawn
// whole, nine-sliced (sprites with a border) or filled in part (horizontal, vertical or
// radial 360). Raycast targets take pointer events for their entity.
#pragma once

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/tween_targets.h"
#include "platform/ui/ui_change.h"

namespace Platform {

enum class FillMethod { None, Horizontal, Vertical, Radial360 };

class Image final : public Component, public ColorTarget {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override { MarkUiChanged(*this); }
  void OnDisable() override { MarkUiChanged(*this); }

  Color GetColor() const override { return color_; }
  void SetColor(Color c) override { SetUiField(*this, color_, c); }
  const SpriteName& Sprite() const { return sprite_; }
  void SetSprite(const SpriteName& s) { SetUiField(*this, sprite_, s); }
  void SetSprite(const std::string& name) { SetUiField(*this, sprite_.name, name); }
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool r) { SetUiField(*this, raycastTarget_, r); }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { SetUiField(*this, fillMethod_, m); }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f) { SetUiField(*this, fillAmount_, Clamp01(f)); }
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial: 0 bottom, 1 right, 2 top, 3 left.
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { SetUiField(*this, fillOrigin_, o); }
  bool FillClockwise() const { return fillClockwise_; }
  bool Sliced() const { return sliced_; }
  // Draws the sprite as large as fits in the rectangle with its own proportions, centred.
  bool PreserveAspect() const { return preserveAspect_; }

 private:
  Color color_ = Color::White();
  SpriteName sprite_;
  bool raycastTarget_ = true;
  FillMethod fillMethod_ = FillMethod::None;
  float fillAmount_ = 1;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool sliced_ = false;
  bool preserveAspect_ = false;
};

const char* FillMethodName(FillMethod m);

}  // namespace Platform
