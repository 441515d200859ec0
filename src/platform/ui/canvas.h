// Canvas: the root of a screen-space UI. It covers the whole screen and scales its contents
// from a reference resolution: 2^lerp(log2(w / refW), log2(h / refH), matchWidthOrHeight).
// Canvases draw in ascending sortOrder; a later one is on top and is hit first.
#pragma once

#include "platform/core/component.h"
#include "platform/ui/ui_geometry.h"
#include "platform/ui/ui_change.h"

namespace Platform {

class Canvas final : public Component {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  Vec2 ReferenceResolution() const { return referenceResolution_; }
  void SetReferenceResolution(Vec2 r) { SetUiField(*this, referenceResolution_, r); }
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float m) { SetUiField(*this, match_, m); }
  int SortOrder() const { return sortOrder_; }
  void SetSortOrder(int s) { SetUiField(*this, sortOrder_, s); }

  float ScaleFactor(int screenWidth, int screenHeight) const;
  // The canvas rectangle (canvas units, origin bottom-left) and its map to the screen.
  void Root(int screenWidth, int screenHeight, UiRect& rect, UiMap& map) const;

 private:
  Vec2 referenceResolution_{1280, 720};
  float match_ = 0.5f;
  int sortOrder_ = 0;
};

}  // namespace Platform
