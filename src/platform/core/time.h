// Time: the one game clock. deltaTime is scaled and clamped, unscaledDeltaTime is not.
#pragma once

namespace Platform {

class Time {
 public:
  static constexpr float kMaxDeltaTime = 0.3333333f;
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  float DeltaTime() const { return deltaTime_; }
  float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
  float TimeScale() const { return timeScale_; }
  void SetTimeScale(float s) { timeScale_ = s < 0 ? 0 : s; }
  float FixedDeltaTime() const { return fixedDeltaTime_; }
  void SetFixedDeltaTime(float f) { fixedDeltaTime_ = f; }
  // Scaled seconds since the world started.
  double GameTime() const { return time_; }
  double UnscaledTime() const { return unscaledTime_; }
  long long FrameCount() const { return frameCount_; }

  // Called by the world at the start of a frame with the real time that passed.
  void BeginFrame(float unscaledDelta) {
    unscaledDeltaTime_ = unscaledDelta;
    float d = unscaledDelta > kMaxDeltaTime ? kMaxDeltaTime : unscaledDelta;
    deltaTime_ = d * timeScale_;
    time_ += deltaTime_;
    unscaledTime_ += unscaledDelta;
    ++frameCount_;
  }

 private:
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float fixedDeltaTime_ = kDefaultFixedDeltaTime;
  double time_ = 0;
  double unscaledTime_ = 0;
  long long frameCount_ = 0;
};

}  // namespace Platform
