/*
 * Lets an autoplay that runs in its own loop answer a caller that wants one frame at a time. The
 * two threads trade turns through playerTurn_, guarded by mutex_ and signalled by turn_.
 * NextFrame() gives the turn away and blocks until the run callback has stored a frame or Play()
 * has set finished_.
 */
#include "app/autoplay/autoplay_segment.h"

#include "app/autoplay/autoplay.h"

namespace App::Autoplay {

AutoplaySegment::AutoplaySegment(Platform::World& world, uint64_t seed, bool mobile) {
  static constexpr Autoplay::Route kRoutes[] = {Autoplay::Route::MainDoor, Autoplay::Route::Garage, Autoplay::Route::Any};
  // Runs on the autoplay's thread after it queued a frame: hand the turn to the game, wait for
  // the frame to be played.
  auto run = [this](Platform::World&) {
    std::unique_lock<std::mutex> lock(mutex_);
    frame_ = autoplay_->Player().LastSent();
    playerTurn_ = false;
    turn_.notify_all();
    turn_.wait(lock, [this] { return playerTurn_; });
    // Unwinds the autoplay out of its own frame step; Stop() sets cancel_ before giving the turn
    // back, so this wake-up sees it.
    if (cancel_) throw CarefulPlayer::Stopped{};
  };
  autoplay_ = std::make_unique<Autoplay>(world, kRoutes[seed % 3], "soak", run, mobile);
}

AutoplaySegment::~AutoplaySegment() { Stop(); }

void AutoplaySegment::Play() {
  autoplay_->Run();
  std::lock_guard<std::mutex> lock(mutex_);
  finished_ = true;
  playerTurn_ = false;
  turn_.notify_all();
}

bool AutoplaySegment::NextFrame(Platform::World&, Platform::InputFrame& out) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (finished_) return false;
  playerTurn_ = true;
  if (!started_) {
    started_ = true;
    thread_ = std::thread([this] { Play(); });
  } else {
    turn_.notify_all();
  }
  turn_.wait(lock, [this] { return !playerTurn_; });
  if (finished_) return false;
  out = frame_;
  return true;
}

void AutoplaySegment::Stop() {
  {
    std::unique_lock<std::mutex> lock(mutex_);
    if (started_ && !finished_) {
      cancel_ = true;
      playerTurn_ = true;
      turn_.notify_all();
      turn_.wait(lock, [this] { return finished_; });
    }
  }
  // Also needed after a natural end, when the block above has nothing to do.
  if (thread_.joinable()) thread_.join();
}

void AutoplaySegment::Release(Platform::InputFrame& out) {
  // The thread must have ended first, because its frames change the held keys that LetGo() reads.
  Stop();
  autoplay_->Player().LetGo(out);
}

bool AutoplaySegment::Escaped() const { return autoplay_->Escaped(); }

}  // namespace App::Autoplay
