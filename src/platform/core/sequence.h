// Timed sequences as C++20 coroutines.
//   Sequence Blink(Image* img) { img->SetAlpha(0); co_await Wait(0.5f); img->SetAlpha(1); }
//   StartSequence(Blink(image));
// A Sequence is move-only and returned unstarted; Script::StartSequence runs its first step at
// once. Waits are deadlines on the one scaled game clock, so they stall while the time scale
// is 0. Wait(0) and NextFrame() resume on the next frame. Awaiting another Sequence runs it
// in place and goes on when it returns.
#pragma once

#include <coroutine>
#include <functional>
#include <string>
#include <utility>

namespace Platform {

struct SequenceEntry;

class Sequence {
 public:
  struct promise_type {
    std::coroutine_handle<> continuation;
    SequenceEntry* entry = nullptr;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    [[noreturn]] void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : handle_(h) {}
  Sequence(Sequence&& o) noexcept : handle_(std::exchange(o.handle_, nullptr)) {}
  Sequence& operator=(Sequence&& o) noexcept {
    if (this != &o) {
      Reset();
      handle_ = std::exchange(o.handle_, nullptr);
    }
    return *this;
  }
  Sequence(const Sequence&) = delete;
  Sequence& operator=(const Sequence&) = delete;
  ~Sequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(handle_); }
  bool Done() const { return !handle_ || handle_.done(); }
  Handle Release() { return std::exchange(handle_, nullptr); }

  // Awaiting a sequence runs it as a nested step of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) noexcept;
  void await_resume() noexcept {}

 private:
  void Reset() {
    if (handle_) handle_.destroy();
    handle_ = nullptr;
  }
  Handle handle_;
};

// Resume after `seconds` of scaled game time; 0 or less resumes on the next frame.
struct Wait {
  float seconds = 0;
  explicit Wait(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume after `seconds` of real time, ignoring the time scale.
struct WaitUnscaled {
  float seconds = 0;
  explicit WaitUnscaled(float s) : seconds(s) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume on the next frame.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> h) const noexcept;
  void await_resume() const noexcept {}
};

// Resume on the first frame in which `condition` holds (checked once a frame).
struct WaitUntil {
  std::function<bool()> condition;
  explicit WaitUntil(std::function<bool()> c) : condition(std::move(c)) {}
  bool await_ready() const { return condition && condition(); }
  void await_suspend(std::coroutine_handle<> h) noexcept;
  void await_resume() const noexcept {}
};

}  // namespace Platform
