/*
 * Runs one backend for the sources of a world. Each LateUpdate turns unscaled time into whole
 * sample frames, places the listener, lets the sources push their parameters, advances the backend
 * and then lets them collect ended voices. Sources enter and leave the list themselves through
 * Register and Unregister, and the list does not own them. The count of voices handed out blocks a
 * change of backend while it is above zero.
 */
#include "platform/audio/audio_system.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace Platform {

AudioSystem::AudioSystem(World& world)
    : System(world) {
  if (!world.Headless()) {
    std::string error;
    backend_ = MakeOpenAlBackend(false, error);
    if (!backend_) Log::Warning("audio: " + error + "; sounds will play silently");
  }
  // The other methods use backend_ without a null check, so construction must end with one in
  // place.
  if (!backend_) backend_ = MakeSilentBackend();
}

AudioSystem::~AudioSystem() {
  // Sources outliving the system (never in a normal teardown) must not call back.
  for (AudioSource* s : sources_) s->DetachFromSystem();
}

bool AudioSystem::UseBackend(AudioBackendKind kind) {
  if (backend_->Kind() == kind) return true;
  // A voice number means something only to the backend that gave it out, so none may be held
  // across the swap.
  if (voicesInUse_ > 0) return false;
  std::unique_ptr<AudioBackend> next;
  if (kind == AudioBackendKind::Silent) {
    next = MakeSilentBackend();
  } else {
    std::string error;
    next = MakeOpenAlBackend(kind == AudioBackendKind::Loopback, error);
    if (!next) {
      Log::Warning(std::string("audio: cannot open the ") + AudioBackendName(kind) + " output: " + error);
      return false;
    }
  }
  backend_ = std::move(next);
  // The new backend may have another rate. Both counters restart together, or the next difference
  // between them would be wildly off.
  clock_ = 0;
  rendered_ = 0;
  return true;
}

const AudioClip* AudioSystem::LoadClip(const AudioClipName& name) {
  if (name.name.empty()) return nullptr;
  return Clips().Get(name.name);
}

const AudioClipLibrary& AudioSystem::Clips() { return AudioClipLibrary::Of(world_.Assets()); }

void AudioSystem::SetMasterVolume(float v) { masterVolume_ = std::clamp(v, 0.0f, 1.0f); }

void AudioSystem::SetBusVolume(AudioBus bus, float v) {
  // NaN would pass a clamp and silence nothing predictably: hold it at full.
  busVolume_[static_cast<int>(bus)] = std::isnan(v) ? 1.0f : std::clamp(v, 0.0f, 1.0f);
}

int AudioSystem::AddPlayListener(PlayListener listener) {
  const int id = nextListenerId_++;
  playListeners_.emplace_back(id, std::move(listener));
  return id;
}

void AudioSystem::RemovePlayListener(int id) {
  auto it = std::find_if(playListeners_.begin(), playListeners_.end(), [id](const auto& l) { return l.first == id; });
  if (it != playListeners_.end()) playListeners_.erase(it);
}

void AudioSystem::ReportPlay(const SoundPlay& play) {
  // By index: a listener may add or remove listeners while it is called.
  for (size_t i = 0; i < playListeners_.size(); ++i) {
    // Copied first, since adding a listener may move the vector's storage and a listener removing
    // itself would destroy the function being run.
    PlayListener call = playListeners_[i].second;
    call(play);
  }
}

const std::vector<float>& AudioSystem::Captured() const {
  static const std::vector<float> kNone;
  const auto* c = backend_->Captured();
  return c ? *c : kNone;
}

void AudioSystem::Register(AudioSource* source) {
  // A source listed twice would be synced twice, and one Unregister would leave a pointer behind.
  if (std::find(sources_.begin(), sources_.end(), source) == sources_.end()) sources_.push_back(source);
}

void AudioSystem::Unregister(AudioSource* source) {
  auto it = std::find(sources_.begin(), sources_.end(), source);
  if (it != sources_.end()) sources_.erase(it);
}

int AudioSystem::AcquireVoice() {
  int v = backend_->CreateVoice();
  if (v >= 0) ++voicesInUse_;
  return v;
}

// The count drops for each voice number from 0 up, so callers release a voice once and then forget
// its number.
void AudioSystem::ReleaseVoice(int voice) {
  if (voice < 0) return;
  backend_->DestroyVoice(voice);
  --voicesInUse_;
}

// Searches the scene only when the remembered camera no longer qualifies. With no camera at all,
// the last position stays and the default directions are used.
void AudioSystem::UpdateListener() {
  Entity* cam = listener_.Get();
  if (!cam || !cam->ActiveInHierarchy() || cam->IsDestroyRequested() || !cam->CompareTag("MainCamera")) {
    cam = world_.GetScene().FindWithTag("MainCamera");
    listener_ = cam;
  }
  Vec3 fwd = Vec3::Forward(), up = Vec3::Up();
  if (cam) {
    const Transform& t = cam->GetTransform();
    listenerPosition_ = t.Position();
    fwd = t.Forward();
    up = t.Up();
  }
  backend_->SetListener(listenerPosition_, fwd, up, masterVolume_);
}

void AudioSystem::LateUpdate(float) {
  // Sound runs on real time, not on the game's scaled clock.
  const double dt = std::max(0.0f, world_.GetTime().UnscaledDeltaTime());
  clock_ += dt * backend_->OutputRate();
  // The fraction stays in clock_ so that no time is lost to rounding. At 44100 Hz, steps of 0.0125
  // s owe 551.25 frames each, which gives 551, 551, 551 and then 552.
  const long long target = static_cast<long long>(std::floor(clock_));
  const long frames = static_cast<long>(target - rendered_);
  rendered_ = target;

  // Goes before SyncVoices, because the OpenAL backend blends each voice's position from the
  // listener's.
  UpdateListener();
  // Index loops: finishing a sound may destroy its entity (deferred), never the list.
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->SyncVoices();
  backend_->Advance(frames);
  for (size_t i = 0; i < sources_.size(); ++i) sources_[i]->CollectFinished();
}

}  // namespace Platform
