/*
 * Borrows voices from the AudioSystem's backend for one entity: one for the main clip and one for
 * each overlapping one-shot. Voices are plain numbers taken with AcquireVoice and given back with
 * ReleaseVoice; -1 in voice_ means none is held. Play and PlayOneShot start them, then the
 * system's LateUpdate calls SyncVoices to push volume, pitch and place, and CollectFinished to
 * return the voices of ended sounds. Setters such as SetVolume only change fields, so a sounding
 * voice hears of them at the next SyncVoices.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_system.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace Platform {

namespace {
// Beyond this many overlapping one-shots on one source the oldest gives way.
constexpr size_t kMaxOneShots = 16;
}

// A system that goes first nulls system_ on its registered sources through DetachFromSystem, so
// such a source skips this block.
AudioSource::~AudioSource() {
  // Normally OnDisable has let go of everything already.
  if (system_ && (voice_ >= 0 || !oneShots_.empty() || registered_)) {
    StopAll();
    system_->Unregister(this);
  }
}

void AudioSource::Fields(FieldVisitor& v) {
  v("clip", clip_);
  v("loop", loop_);
  v("volume", volume_);
  v("playOnAwake", playOnAwake_);
  v("spatialBlend", spatialBlend_);
  v("minDistance", minDistance_);
  v("maxDistance", maxDistance_);
  v("pitch", pitch_);
  v.Choice("bus", bus_, {{"effects", AudioBus::Effects}, {"ambience", AudioBus::Ambience}});
  // Held in range as soon as read, also on an entity that is not awake yet.
  SetVolume(volume_);
  SetSpatialBlend(spatialBlend_);
  SetPitch(pitch_);
  SetDistances(minDistance_, maxDistance_);
}

// Looks the system up once and keeps it. Code that uses system_ directly after testing voice_ >= 0
// relies on this, since a voice is only acquired through Sys().
AudioSystem* AudioSource::Sys() {
  if (!system_) system_ = &GetWorld().GetOrAddSystem<AudioSystem>();
  return system_;
}

void AudioSource::Awake() { ResolveClip(); }

void AudioSource::OnEnable() {
  Sys()->Register(this);
  registered_ = true;
  // Plays on each enable, not just the first, because OnDisable has given the voice back.
  if (playOnAwake_) Play();
}

void AudioSource::OnDisable() {
  StopAll();
  if (system_) system_->Unregister(this);
  registered_ = false;
}

void AudioSource::ResolveClip() {
  // An empty name is settled without Sys(), so a source with no clip does not create the system
  // here.
  resolved_ = clip_.name.empty() ? nullptr : Sys()->LoadClip(clip_);
}

void AudioSource::StopAll() {
  if (!system_) return;
  if (voice_ >= 0) system_->ReleaseVoice(voice_);
  voice_ = -1;
  paused_ = false;
  for (const OneShot& o : oneShots_) system_->ReleaseVoice(o.voice);
  oneShots_.clear();
}

VoiceParams AudioSource::Params(float gain, bool loop) const {
  VoiceParams p;
  // The bus volume is multiplied in here, while the master volume goes to the backend as listener
  // gain. A volume of 0.5 on a bus at 0.5 gives the voice 0.25.
  p.gain = system_ ? gain * system_->BusVolume(bus_) : gain;
  p.pitch = pitch_;
  p.loop = loop;
  p.spatialBlend = spatialBlend_;
  p.position = GetTransform().Position();
  p.minDistance = minDistance_;
  p.maxDistance = maxDistance_;
  return p;
}

void AudioSource::SetClip(const AudioClipName& clip) {
  if (clip == clip_) return;
  // Only the main voice goes back; one-shots keep sounding through a change of clip.
  if (voice_ >= 0) {
    system_->ReleaseVoice(voice_);
    voice_ = -1;
    paused_ = false;
  }
  clip_ = clip;
  ResolveClip();
}

void AudioSource::Play() {
  if (!IsLive() || !resolved_) return;
  AudioSystem* sys = Sys();
  // A voice already held is used again, so Play on a playing or paused source starts the clip
  // over.
  if (voice_ < 0) voice_ = sys->AcquireVoice();
  if (voice_ < 0) return;
  paused_ = false;
  sys->Backend().Start(voice_, *resolved_, Params(volume_, loop_));
  Report(clip_, volume_, false);
}

void AudioSource::Report(const AudioClipName& clip, float volume, bool oneShot) {
  SoundPlay play;
  // Points at the caller's name, so a listener that wants it after the call has to copy it.
  play.clip = &clip;
  play.source = this;
  play.position = GetTransform().Position();
  play.volume = volume;
  play.spatialBlend = spatialBlend_;
  play.oneShot = oneShot;
  system_->ReportPlay(play);
}

void AudioSource::Stop() { StopAll(); }

void AudioSource::Pause() {
  // An ended clip may still hold its voice until CollectFinished. Marking it paused would keep
  // that voice from being collected.
  if (voice_ < 0 || !IsPlaying()) return;
  system_->Backend().SetPaused(voice_, true);
  paused_ = true;
}

void AudioSource::UnPause() {
  if (voice_ < 0 || !paused_) return;
  system_->Backend().SetPaused(voice_, false);
  paused_ = false;
}

bool AudioSource::IsPlaying() const {
  return system_ && voice_ >= 0 && system_->Backend().IsPlaying(voice_);
}

int AudioSource::OneShotsPlaying() const {
  if (!system_) return 0;
  int n = 0;
  for (const OneShot& o : oneShots_)
    if (system_->Backend().IsPlaying(o.voice)) ++n;
  return n;
}

void AudioSource::PlayOneShot(const AudioClipName& clip, float volumeScale) {
  if (!IsLive()) return;
  AudioSystem* sys = Sys();
  const AudioClip* c = sys->LoadClip(clip);
  if (!c) return;
  // New one-shots go to the back, so the front is the oldest. With 16 held, the next call first
  // returns that voice.
  if (oneShots_.size() >= kMaxOneShots) {
    sys->ReleaseVoice(oneShots_.front().voice);
    oneShots_.erase(oneShots_.begin());
  }
  int v = sys->AcquireVoice();
  if (v < 0) return;
  volumeScale = std::max(0.0f, volumeScale);
  oneShots_.push_back({v, volumeScale});
  // A scale above 1 lifts a quiet source only up to full: 0.5 times 3 is held at 1. The raw scale
  // is stored so that SyncVoices can redo this with a later volume.
  const float gain = std::clamp(volume_ * volumeScale, 0.0f, 1.0f);
  sys->Backend().Start(v, *c, Params(gain, false));
  Report(clip, gain, true);
}

void AudioSource::SetVolume(float v) { volume_ = std::clamp(v, 0.0f, 1.0f); }
void AudioSource::SetLoop(bool loop) { loop_ = loop; }
void AudioSource::SetPitch(float pitch) { pitch_ = std::max(0.0f, pitch); }
void AudioSource::SetSpatialBlend(float blend) { spatialBlend_ = std::clamp(blend, 0.0f, 1.0f); }
// The maximum never falls below the minimum: (10, 5) becomes 10 and 10.
void AudioSource::SetDistances(float minDistance, float maxDistance) {
  minDistance_ = std::max(0.0f, minDistance);
  maxDistance_ = std::max(minDistance_, maxDistance);
}

float AudioSource::Time() const {
  return system_ && voice_ >= 0 ? system_->Backend().Time(voice_) : 0.0f;
}

void AudioSource::SyncVoices() {
  AudioBackend& b = system_->Backend();
  // Volume, loop and place change between frames; pushing them once a frame is enough.
  if (voice_ >= 0) b.SetParams(voice_, Params(volume_, loop_));
  for (const OneShot& o : oneShots_)
    b.SetParams(o.voice, Params(std::clamp(volume_ * o.scale, 0.0f, 1.0f), false));
}

// The backend reports a paused voice as not playing, so paused_ is what tells a pause from an end.
void AudioSource::CollectFinished() {
  AudioBackend& b = system_->Backend();
  for (size_t i = 0; i < oneShots_.size();) {
    if (!b.IsPlaying(oneShots_[i].voice)) {
      system_->ReleaseVoice(oneShots_[i].voice);
      // The index stays put after an erase, because the next one-shot has moved into this slot.
      oneShots_.erase(oneShots_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // An ended clip gives its voice back, so a house full of quiet sources holds none.
  if (voice_ >= 0 && !paused_ && !b.IsPlaying(voice_)) {
    system_->ReleaseVoice(voice_);
    voice_ = -1;
  }
  if (temporary_ && !removing_ && !IsPlaying() && oneShots_.empty()) {
    removing_ = true;
    GetScene().Destroy(&GetEntity());
  }
}

AudioSource* AudioSource::PlayClipAtPoint(World& world, const AudioClipName& clip, Vec3 position, float volume) {
  AudioSystem& sys = world.GetOrAddSystem<AudioSystem>();
  // Checked before the entity is made, so an unknown clip leaves nothing behind in the scene.
  if (!sys.LoadClip(clip)) return nullptr;
  Entity* e = world.GetScene().CreateEntity("One shot audio");
  e->GetTransform().SetPosition(position);
  auto* s = e->AddComponent<AudioSource>();
  s->temporary_ = true;
  s->spatialBlend_ = 1;
  s->SetVolume(volume);
  s->SetClip(clip);
  s->Play();
  if (!s->IsPlaying()) {
    // Nothing to wait for (no voice left): go at once rather than linger.
    s->removing_ = true;
    world.GetScene().Destroy(e);
  }
  // Not null even when no voice was free; the emitter is then already due for destruction.
  return s;
}

}  // namespace Platform
