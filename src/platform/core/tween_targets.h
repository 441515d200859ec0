// Small interfaces through which tweens reach UI parts without the animation module depending
// on the UI module: images and labels expose their colour, UI rectangles their anchored
// position.
#pragma once

#include "platform/core/math.h"

namespace Platform {

class ColorTarget {
 public:
  virtual ~ColorTarget() = default;
  virtual Color GetColor() const = 0;
  virtual void SetColor(Color c) = 0;
};

class AnchoredTarget {
 public:
  virtual ~AnchoredTarget() = default;
  virtual Vec2 GetAnchoredPosition() const = 0;
  virtual void SetAnchoredPosition(Vec2 p) = 0;
};

}  // namespace Platform
