/*
 * Computes a rectangle from its parent's, together with the map from its own space to the screen.
 * Parents must be placed before their children, whose input they are.
 */
#include "platform/ui/rect_transform.h"

#include "platform/core/entity.h"
#include "platform/core/fields.h"

namespace Platform {

void RectTransform::Fields(FieldVisitor& v) {
  v("anchorMin", anchorMin_);
  v("anchorMax", anchorMax_);
  v("pivot", pivot_);
  v("anchoredPosition", anchoredPosition_);
  v("sizeDelta", sizeDelta_);
}

void RectTransform::Place(const UiRect& parent, const UiMap& parentMap, UiRect& rect, UiMap& map) const {
  Vec2 ps = parent.Size();
  Vec2 aMin{parent.min.x + ps.x * anchorMin_.x, parent.min.y + ps.y * anchorMin_.y};
  Vec2 aMax{parent.min.x + ps.x * anchorMax_.x, parent.min.y + ps.y * anchorMax_.y};
  Vec2 size = aMax - aMin + sizeDelta_;
  // With a parent from 0 to 200, default anchors, pivot and size, and an anchored x of 10, the
  // pivot lands at 110 and the rectangle spans 60 to 160.
  Vec2 pivotPos{aMin.x + (aMax.x - aMin.x) * pivot_.x + anchoredPosition_.x,
                aMin.y + (aMax.y - aMin.y) * pivot_.y + anchoredPosition_.y};
  rect.min = {pivotPos.x - size.x * pivot_.x, pivotPos.y - size.y * pivot_.y};
  rect.max = rect.min + size;
  // Own scale about the pivot: screen = parentMap(pivot + s * (p - pivot)).
  Vec3 s3 = GetEntity().GetTransform().LocalScale();
  Vec2 s{s3.x, s3.y};
  map.scale = {parentMap.scale.x * s.x, parentMap.scale.y * s.y};
  // Multiplied out, the formula above leaves pivot * (1 - s) as the shift.
  map.offset = {parentMap.offset.x + parentMap.scale.x * pivotPos.x * (1 - s.x),
                parentMap.offset.y + parentMap.scale.y * pivotPos.y * (1 - s.y)};
}

}  // namespace Platform
