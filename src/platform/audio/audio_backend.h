// AudioBackend: what the audio system asks of a sound output: voices that play one clip
// each, a listener, and a clock advanced by whole sample frames. Internal to the audio module;
// the OpenAL types stay in openal_backend.cpp.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/core/math.h"

namespace Platform {

enum class AudioBackendKind {
  Silent,    // no output; keeps each voice's clock so "is playing" behaves as with sound
  Device,    // the default sound device through OpenAL, in real time
  Loopback,  // OpenAL mixing into memory, one frame's worth of samples per game frame
};
const char* AudioBackendName(AudioBackendKind kind);

struct VoiceParams {
  float gain = 1;
  float pitch = 1;
  bool loop = false;
  // 0 plays at the listener, 1 at `position`; in between pulls the sound towards the listener.
  float spatialBlend = 0;
  Vec3 position{};
  float minDistance = 1;
  float maxDistance = 500;
};

class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  virtual AudioBackendKind Kind() const = 0;
  // Sample frames per second of Advance().
  virtual int OutputRate() const = 0;
  // -1 when no voice is left.
  virtual int CreateVoice() = 0;
  virtual void DestroyVoice(int voice) = 0;
  // Plays `clip` from its start.
  virtual void Start(int voice, const AudioClip& clip, const VoiceParams& params) = 0;
  virtual void Stop(int voice) = 0;
  virtual void SetPaused(int voice, bool paused) = 0;
  virtual void SetParams(int voice, const VoiceParams& params) = 0;
  // Sounding now; a paused voice is not playing.
  virtual bool IsPlaying(int voice) const = 0;
  // Seconds into the clip.
  virtual float Time(int voice) const = 0;
  virtual void SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain) = 0;
  // Lets `frames` sample frames of sound pass.
  virtual void Advance(long frames) = 0;
  // Loopback only: interleaved stereo samples mixed since capture was switched on.
  virtual void SetCapture(bool) {}
  virtual const std::vector<float>* Captured() const { return nullptr; }
  virtual void ClearCapture() {}
};

std::unique_ptr<AudioBackend> MakeSilentBackend();
// Null when OpenAL cannot open the output; `error` says why.
std::unique_ptr<AudioBackend> MakeOpenAlBackend(bool loopback, std::string& error);

}  // namespace Platform
