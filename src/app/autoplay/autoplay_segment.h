// AutoplaySegment: the autoplay as a segment of the soak. The autoplay steps the world itself
// while the soak asks for one frame at a time, so the autoplay runs on a thread of its own that
// takes turns with the game's: exactly one of them runs at any moment, and the autoplay sees the
// world between frames just as it does alone. Each frame it would give goes out as the
// segment's frame. Ending the segment early stops the autoplay at its next frame.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "app/play_segment.h"

namespace App::Autoplay {

class Autoplay;

class AutoplaySegment final : public PlaySegment {
 public:
  // The route by the seed (main door, garage, either); `mobile` plays through touches.
  AutoplaySegment(Platform::World& world, uint64_t seed, bool mobile);
  ~AutoplaySegment() override;

  const char* Name() const override { return "autoplay"; }
  bool NextFrame(Platform::World& world, Platform::InputFrame& out) override;
  void Release(Platform::InputFrame& out) override;
  // The autoplay's own summary line once it has ended.
  bool Escaped() const;

 private:
  void Play();
  void Stop();

  std::unique_ptr<Autoplay> autoplay_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable turn_;
  bool playerTurn_ = true;
  bool started_ = false;
  bool finished_ = false;
  bool cancel_ = false;
  Platform::InputFrame frame_;
};

}  // namespace App::Autoplay
