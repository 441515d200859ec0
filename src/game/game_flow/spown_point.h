// SpownPoint: marks a place where the game manager may put one loose item at the start of a
// game. The point's world position is used, its rotation is not.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class SpownPoint : public Platform::Script {
 public:
  // True once an item has been placed here; the flag lives on the point so a point listed in
  // several placement groups still takes one item in all.
  bool isSpown = false;

  void Fields(Platform::FieldVisitor& v) override { v("isSpown", isSpown); }
};

}  // namespace Com::Vostrane::Player
