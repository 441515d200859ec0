// RectTransform: a UI rectangle placed in its parent's rectangle by anchors (fractions of the
// parent), a pivot (fraction of itself), an anchored position (pivot offset from the anchor
// point, canvas units) and a size delta (size beyond the anchors' span). The local scale of
// the entity's Transform scales it about its pivot, children included.
#pragma once

#include "platform/core/component.h"
#include "platform/core/tween_targets.h"
#include "platform/ui/ui_change.h"
#include "platform/ui/ui_geometry.h"

namespace Platform {

class RectTransform final : public Component, public AnchoredTarget {
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override { MarkUiChanged(*this); }
  void OnDisable() override { MarkUiChanged(*this); }

  Vec2 AnchorMin() const { return anchorMin_; }
  void SetAnchorMin(Vec2 a) { SetUiField(*this, anchorMin_, a); }
  Vec2 AnchorMax() const { return anchorMax_; }
  void SetAnchorMax(Vec2 a) { SetUiField(*this, anchorMax_, a); }
  Vec2 Pivot() const { return pivot_; }
  void SetPivot(Vec2 p) { SetUiField(*this, pivot_, p); }
  Vec2 GetAnchoredPosition() const override { return anchoredPosition_; }
  void SetAnchoredPosition(Vec2 p) override { SetUiField(*this, anchoredPosition_, p); }
  Vec2 SizeDelta() const { return sizeDelta_; }
  void SetSizeDelta(Vec2 s) { SetUiField(*this, sizeDelta_, s); }

  // Places this rectangle in `parent` (the parent's rectangle in the parent's space) and
  // returns its own rectangle and the map of its space to the screen.
  void Place(const UiRect& parent, const UiMap& parentMap, UiRect& rect, UiMap& map) const;

  // Results of the last layout (or of Refresh()): own-space rectangle, map to screen pixels.
  const UiRect& Rect() const { return rect_; }
  const UiMap& ScreenMap() const { return map_; }
  UiRect ScreenRect() const { return map_.Apply(rect_); }
  void SetLayout(const UiRect& rect, const UiMap& map) { rect_ = rect; map_ = map; }

 private:
  Vec2 anchorMin_{0.5f, 0.5f};
  Vec2 anchorMax_{0.5f, 0.5f};
  Vec2 pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_;
  Vec2 sizeDelta_{100, 100};
  UiRect rect_;
  UiMap map_;
};

}  // namespace Platform
