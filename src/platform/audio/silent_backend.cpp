// The silent backend: voices are clocks. A voice started in a frame counts that frame's time,
// as a mixer would, so both backends agree on when a clip has ended.
#include <cmath>
#include <string>

#include "platform/audio/audio_backend.h"

namespace Platform {

namespace {

// A voice handle is an index into voices_, so it survives growth of the vector, while a Voice
// reference may not. Each method that takes a handle tests it with Valid first, so a negative, too
// large or destroyed handle does nothing, or reads as 0 or false.
class SilentBackend final : public AudioBackend {
 public:
  static constexpr int kRate = 44100;

  AudioBackendKind Kind() const override { return AudioBackendKind::Silent; }
  int OutputRate() const override { return kRate; }

  // Takes the lowest freed slot before growing the list, so the number of a destroyed voice can
  // come back for a new one; a caller must drop its handle on DestroyVoice.
  int CreateVoice() override {
    for (size_t i = 0; i < voices_.size(); ++i)
      if (!voices_[i].used) {
        voices_[i] = Voice{};
        voices_[i].used = true;
        return static_cast<int>(i);
      }
    voices_.push_back(Voice{});
    voices_.back().used = true;
    return static_cast<int>(voices_.size() - 1);
  }
  void DestroyVoice(int v) override {
    if (Valid(v)) voices_[static_cast<size_t>(v)] = Voice{};
  }
  void Start(int v, const AudioClip& clip, const VoiceParams& p) override {
    if (!Valid(v)) return;
    Voice& x = voices_[static_cast<size_t>(v)];
    // Held by address, not copied: the clip must outlive the voice's use of it. Stop leaves the
    // pointer set, and Time still reads through it.
    x.clip = &clip;
    x.position = 0;
    // An empty clip does not start, which also keeps the fmod in Advance from a zero divisor.
    x.playing = clip.SampleCount() > 0;
    x.paused = false;
    x.loop = p.loop;
    x.pitch = p.pitch;
  }
  void Stop(int v) override {
    if (!Valid(v)) return;
    Voice& x = voices_[static_cast<size_t>(v)];
    x.playing = false;
    x.paused = false;
    x.position = 0;
  }
  void SetPaused(int v, bool paused) override {
    if (Valid(v) && voices_[static_cast<size_t>(v)].playing) voices_[static_cast<size_t>(v)].paused = paused;
  }
  void SetParams(int v, const VoiceParams& p) override {
    if (!Valid(v)) return;
    voices_[static_cast<size_t>(v)].loop = p.loop;
    voices_[static_cast<size_t>(v)].pitch = p.pitch;
  }
  bool IsPlaying(int v) const override {
    return Valid(v) && voices_[static_cast<size_t>(v)].playing && !voices_[static_cast<size_t>(v)].paused;
  }
  float Time(int v) const override {
    if (!Valid(v) || !voices_[static_cast<size_t>(v)].clip) return 0;
    const Voice& x = voices_[static_cast<size_t>(v)];
    return static_cast<float>(x.position / x.clip->SampleRate());
  }
  void SetListener(Vec3, Vec3, Vec3, float) override {}
  void Advance(long frames) override {
    for (Voice& x : voices_) {
      if (!x.used || !x.playing || x.paused || !x.clip) continue;
      const double count = static_cast<double>(x.clip->SampleCount());
      // Output frames become clip samples, kept as a double so fractions add up: 441 frames of a
      // 22050 Hz clip at pitch 1 move it by 220.5 samples.
      x.position += static_cast<double>(frames) * x.pitch * x.clip->SampleRate() / kRate;
      if (x.position >= count) {
        if (x.loop) {
          // Keeps the overshoot, even of several rounds: position 2300 in a clip of 1000 samples
          // becomes 300.
          x.position = std::fmod(x.position, count);
        } else {
          x.playing = false;
          x.position = 0;
        }
      }
    }
  }

 private:
  struct Voice {
    bool used = false, playing = false, paused = false, loop = false;
    const AudioClip* clip = nullptr;
    double position = 0;  // in clip samples
    float pitch = 1;
  };
  bool Valid(int v) const { return v >= 0 && static_cast<size_t>(v) < voices_.size() && voices_[static_cast<size_t>(v)].used; }
  std::vector<Voice> voices_;
};

}  // namespace

const char* AudioBackendName(AudioBackendKind kind) {
  switch (kind) {
    case AudioBackendKind::Silent: return "silent";
    case AudioBackendKind::Device: return "device";
    case AudioBackendKind::Loopback: return "loopback";
  }
  return "?";
}

std::unique_ptr<AudioBackend> MakeSilentBackend() { return std::make_unique<SilentBackend>(); }

}  // namespace Platform
