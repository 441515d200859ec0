// PlaySegment: one stretch of machine-made play. Each frame it fills the input a player would
// give (keys, mouse, fingers) and nothing else; it may read the scene to decide. The soak runner
// strings segments together (random play, input scripts, and any other player that fits this
// interface, such as an autoplay).
#pragma once

#include "platform/input/input_frame.h"

namespace Platform {
class World;
}

namespace App {

class PlaySegment {
 public:
  virtual ~PlaySegment() = default;
  virtual const char* Name() const = 0;
  // This frame's input in `out` (cleared by the caller); false once the segment is over, with
  // `out` left empty.
  virtual bool NextFrame(Platform::World& world, Platform::InputFrame& out) = 0;
  // Lets go of every key and finger the segment holds, so the next one starts from rest.
  virtual void Release(Platform::InputFrame& out) = 0;
};

}  // namespace App
