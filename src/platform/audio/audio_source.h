// AudioSource: a component that plays clips from its entity's place. One main clip (play from
// the start, stop, pause, loop) plus any number of overlapping one-shots. Volume is held in
// [0, 1]. Giving a playing source a different clip stops it; giving it the clip it already has
// changes nothing. PlayClipAtPoint makes a temporary emitter that removes itself when its
// clip ends.
// Scene-file fields: "clip", "loop", "volume", "playOnAwake", "spatialBlend" (0 = 2D, 1 = 3D),
// "minDistance", "maxDistance", "pitch", "bus" ("effects", the default, or "ambience": the
// mixer volume that scales it). Every play is reported to the system's play listeners.
// Depends on AudioSystem (created on first use).
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace Platform {

class AudioClip;
class AudioSystem;
enum class AudioBus;
class World;
struct VoiceParams;

class AudioSource final : public Component {
 public:
  AudioSource() = default;
  ~AudioSource() override;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  void SetClip(const AudioClipName& clip);
  const AudioClipName& Clip() const { return clip_; }
  // From the start of the clip; does nothing on a source that is not live or has no clip.
  void Play();
  // Stops the clip and every one-shot.
  void Stop();
  void Pause();
  void UnPause();
  // The main clip is sounding (not paused, not ended). One-shots do not count.
  bool IsPlaying() const;
  bool IsPaused() const { return paused_; }
  // Plays `clip` once over whatever is playing, at Volume() * volumeScale.
  void PlayOneShot(const AudioClipName& clip, float volumeScale = 1.0f);
  // One-shots still sounding.
  int OneShotsPlaying() const;

  void SetVolume(float v);
  float Volume() const { return volume_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  void SetSpatialBlend(float blend);
  float SpatialBlend() const { return spatialBlend_; }
  void SetDistances(float minDistance, float maxDistance);
  float MinDistance() const { return minDistance_; }
  float MaxDistance() const { return maxDistance_; }
  bool PlayOnAwake() const { return playOnAwake_; }
  AudioBus Bus() const { return bus_; }
  void SetBus(AudioBus bus) { bus_ = bus; }
  // Seconds into the main clip.
  float Time() const;

  // A temporary, fully 3D emitter at `position` playing `clip` once; its entity is destroyed
  // at the end of the frame in which the clip ends. Null when there is no such clip.
  static AudioSource* PlayClipAtPoint(World& world, const AudioClipName& clip, Vec3 position, float volume = 1.0f);
  bool IsTemporary() const { return temporary_; }

  // Called by AudioSystem each frame.
  void SyncVoices();
  void CollectFinished();
  void DetachFromSystem() { system_ = nullptr; }

 private:
  struct OneShot {
    int voice;
    float scale;
  };
  AudioSystem* Sys();
  void ResolveClip();
  VoiceParams Params(float gain, bool loop) const;
  void StopAll();
  void Report(const AudioClipName& clip, float volume, bool oneShot);

  AudioClipName clip_;
  bool loop_ = false;
  float volume_ = 1;
  bool playOnAwake_ = false;
  float spatialBlend_ = 0;
  float minDistance_ = 1;
  float maxDistance_ = 500;
  float pitch_ = 1;
  AudioBus bus_{};

  AudioSystem* system_ = nullptr;
  bool registered_ = false;
  const AudioClip* resolved_ = nullptr;
  int voice_ = -1;
  bool paused_ = false;
  std::vector<OneShot> oneShots_;
  bool temporary_ = false;
  bool removing_ = false;
};

}  // namespace Platform
