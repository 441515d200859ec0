// UI geometry: rectangles and the axis-aligned map from a rectangle's space to screen pixels
// (a per-axis scale and an offset; rotation is not supported in the UI).
#pragma once

#include "platform/core/math.h"

namespace Platform {

struct UiRect {
  Vec2 min, max;
  Vec2 Size() const { return max - min; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool operator==(const UiRect&) const = default;
};

struct UiMap {
  Vec2 offset;
  Vec2 scale{1, 1};
  Vec2 Apply(Vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  Vec2 Inverse(Vec2 s) const { return {(s.x - offset.x) / scale.x, (s.y - offset.y) / scale.y}; }
  UiRect Apply(const UiRect& r) const { return {Apply(r.min), Apply(r.max)}; }
};

}  // namespace Platform
