// AudioSystem: the world's sound output. Owns the backend (OpenAL on a device, OpenAL into
// memory, or silent), moves the listener with the entity tagged "MainCamera", keeps every live
// AudioSource's voices in step with its entity, and removes finished one-shot emitters.
// Headless worlds play silently; a windowed world without a sound device falls back to
// silence with one log line. Sound plays in real time: the frame's unscaled time, so pausing
// the game (time scale 0) does not stop sounds. Each source plays on a bus (effects or
// ambience) whose volume scales it under the master volume; every play is reported to the
// play listeners with where it sounds, so the game can caption what is heard.
// Depends on core; OpenAL stays inside the module's .cpp files.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio_backend.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/system.h"

namespace Platform {

class AudioClip;
class AudioClipLibrary;
class AudioSource;
class Entity;

// The mixer groups a source's volume is scaled by, beside the master volume.
enum class AudioBus { Effects, Ambience };

// One play of a clip, as the play listeners hear of it. `source` is the playing source (a
// temporary emitter for PlayClipAtPoint); valid for the call only.
struct SoundPlay {
  const AudioClipName* clip = nullptr;
  AudioSource* source = nullptr;
  Vec3 position{};
  float volume = 1;  // the source's volume, times the scale of a one-shot
  float spatialBlend = 0;
  bool oneShot = false;  // over the main clip (PlayOneShot), not the main clip itself
};

class AudioSystem final : public System {
 public:
  explicit AudioSystem(World& world);
  ~AudioSystem() override;

  int Order() const override { return 600; }
  void LateUpdate(float dt) override;

  AudioBackendKind BackendKind() const { return backend_->Kind(); }
  // Replaces the backend (tests use Loopback to hear the mix). Only while no source holds a
  // voice; false otherwise, or when the backend cannot be opened (the old one stays).
  bool UseBackend(AudioBackendKind kind);

  const AudioClipLibrary& Clips();
  // The clip of that name, synthesized on first use; null (logged) when there is none.
  const AudioClip* LoadClip(const AudioClipName& name);

  // Scales everything that plays, in [0, 1].
  void SetMasterVolume(float v);
  float MasterVolume() const { return masterVolume_; }
  // Scales the sources on `bus`, in [0, 1]; sounds already playing follow within the frame.
  void SetBusVolume(AudioBus bus, float v);
  float BusVolume(AudioBus bus) const { return busVolume_[static_cast<int>(bus)]; }

  // Called for every play of a clip, in the order added; the id removes it again.
  using PlayListener = std::function<void(const SoundPlay&)>;
  int AddPlayListener(PlayListener listener);
  void RemovePlayListener(int id);
  // Used by AudioSource when a clip starts.
  void ReportPlay(const SoundPlay& play);
  Vec3 ListenerPosition() const { return listenerPosition_; }

  // Loopback: the interleaved stereo mix of every frame since capture was switched on.
  void SetCapture(bool on) { backend_->SetCapture(on); }
  const std::vector<float>& Captured() const;
  void ClearCapture() { backend_->ClearCapture(); }
  int OutputRate() const { return backend_->OutputRate(); }

  // Used by AudioSource.
  AudioBackend& Backend() { return *backend_; }
  void Register(AudioSource* source);
  void Unregister(AudioSource* source);
  int VoicesInUse() const { return voicesInUse_; }
  int AcquireVoice();
  void ReleaseVoice(int voice);

 private:
  void UpdateListener();

  std::unique_ptr<AudioBackend> backend_;
  std::vector<AudioSource*> sources_;
  Ref<Entity> listener_;
  Vec3 listenerPosition_{};
  float masterVolume_ = 1;
  float busVolume_[2] = {1, 1};
  std::vector<std::pair<int, PlayListener>> playListeners_;
  int nextListenerId_ = 1;
  double clock_ = 0;  // sample frames owed since start
  long long rendered_ = 0;
  int voicesInUse_ = 0;
};

}  // namespace Platform
