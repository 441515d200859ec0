// HeldInput: the keys and fingers a stream of input frames leaves down, so a machine player can
// let go of all of them at once and never break the touch rules (a finger begins only when it
// is up, and its id is free again only from the frame after it lifted).
#pragma once

#include <vector>

#include "platform/input/input_frame.h"

namespace App {

class HeldInput {
 public:
  // Takes note of a frame as it is sent.
  void Observe(const Platform::InputFrame& f);
  // Adds key-ups and finger ends for everything still down.
  void ReleaseAll(Platform::InputFrame& f);
  bool KeyHeld(Platform::Key k) const { return keys_[static_cast<size_t>(k)]; }
  bool FingerDown(int id) const;
  const Platform::KeySet& Keys() const { return keys_; }

 private:
  struct Finger {
    int id;
    long long liftedAt;  // -1 while down
  };
  Platform::KeySet keys_;
  std::vector<Finger> fingers_;
  long long frame_ = 0;
};

}  // namespace App
