// The OpenAL backend: one AL source per voice, one AL buffer per clip. In loopback mode the
// mix is rendered into memory as the game's clock advances, which makes it deterministic.
#include <algorithm>
#include <map>
#include <string>

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include "platform/audio/audio_backend.h"

namespace Platform {

namespace {

// A voice number is an index into sources_, and a 0 there marks a free slot. Released AL sources
// wait in spare_ for the next CreateVoice.
class OpenAlBackend final : public AudioBackend {
 public:
  static constexpr int kLoopbackRate = 44100;

  ~OpenAlBackend() override {
    // Open can fail between opening the device and creating the context; then only the device
    // needs closing.
    if (!context_) {
      if (device_) alcCloseDevice(device_);
      return;
    }
    MakeCurrent();
    // Sources go before buffers, as AL refuses to delete a buffer still attached to a source. The
    // context is then released before it is destroyed, and the device closes last.
    for (ALuint s : sources_)
      if (s) alDeleteSources(1, &s);
    for (ALuint s : spare_) alDeleteSources(1, &s);
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
  }

  // A failing step only sets error and returns: what was opened so far stays in the members for
  // the destructor to close.
  bool Open(bool loopback, std::string& error) {
    loopback_ = loopback;
    if (loopback) {
      if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
        error = "ALC_SOFT_loopback is not available";
        return false;
      }
      // Extension functions are looked up at run time, and either one may come back null.
      auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
      render_ = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
      if (!openLoopback || !render_) {
        error = "loopback functions are missing";
        return false;
      }
      device_ = openLoopback(nullptr);
      if (!device_) {
        error = "alcLoopbackOpenDeviceSOFT failed";
        return false;
      }
      // Pairs of key and value, ended by 0. Stereo floats must match the buffer that Advance hands
      // to render_.
      const ALCint attrs[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT, ALC_FORMAT_TYPE_SOFT, ALC_FLOAT_SOFT,
                              ALC_FREQUENCY, kLoopbackRate, 0};
      context_ = alcCreateContext(device_, attrs);
      rate_ = kLoopbackRate;
    } else {
      device_ = alcOpenDevice(nullptr);
      if (!device_) {
        error = "alcOpenDevice failed (no sound device)";
        return false;
      }
      context_ = alcCreateContext(device_, nullptr);
      ALCint freq = 44100;
      // The device chooses its own rate, and AudioSystem counts its clock in frames of it.
      if (context_) alcGetIntegerv(device_, ALC_FREQUENCY, 1, &freq);
      rate_ = freq > 0 ? freq : 44100;
    }
    if (!context_) {
      error = "alcCreateContext failed";
      return false;
    }
    MakeCurrent();
    // At rolloff 1 the gain is minimum distance over distance, held level inside the minimum and
    // beyond the maximum. With 1 and 500, a 3D sound 4 units away plays at a quarter, and past 500
    // it gets no quieter.
    alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
    return true;
  }

  AudioBackendKind Kind() const override { return loopback_ ? AudioBackendKind::Loopback : AudioBackendKind::Device; }
  int OutputRate() const override { return rate_; }

  int CreateVoice() override {
    MakeCurrent();
    ALuint s = 0;
    if (!spare_.empty()) {
      s = spare_.back();
      spare_.pop_back();
    } else {
      // Clears any older error, so the check below speaks for alGenSources alone.
      alGetError();
      alGenSources(1, &s);
      if (alGetError() != AL_NO_ERROR) return -1;
    }
    // Takes the first free slot: with {5, 0, 7} the new voice is 1, and voices 0 and 2 keep their
    // numbers.
    for (size_t i = 0; i < sources_.size(); ++i)
      if (!sources_[i]) {
        sources_[i] = s;
        return static_cast<int>(i);
      }
    sources_.push_back(s);
    return static_cast<int>(sources_.size() - 1);
  }
  void DestroyVoice(int v) override {
    ALuint s = Source(v);
    if (!s) return;
    MakeCurrent();
    alSourceStop(s);
    // Lets go of the clip's buffer, so a spare source keeps none attached.
    alSourcei(s, AL_BUFFER, 0);
    spare_.push_back(s);
    // The slot is emptied, not erased, because erasing would renumber the voices after it.
    // Destroying the same number again finds 0 and returns.
    sources_[static_cast<size_t>(v)] = 0;
  }
  void Start(int v, const AudioClip& clip, const VoiceParams& p) override {
    ALuint s = Source(v);
    if (!s) return;
    MakeCurrent();
    // AL rejects a new buffer on a source that is playing or paused, so it is stopped first.
    alSourceStop(s);
    alSourcei(s, AL_BUFFER, static_cast<ALint>(BufferOf(clip)));
    // Set before playing, so the first samples already have the right gain and place.
    Apply(s, p);
    alSourceRewind(s);
    alSourcePlay(s);
  }
  void Stop(int v) override {
    if (ALuint s = Source(v)) {
      MakeCurrent();
      alSourceStop(s);
    }
  }
  void SetPaused(int v, bool paused) override {
    ALuint s = Source(v);
    if (!s) return;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    if (paused && state == AL_PLAYING) alSourcePause(s);
    // The state test matters: alSourcePlay would restart a playing source from the beginning and
    // replay one that has ended.
    if (!paused && state == AL_PAUSED) alSourcePlay(s);
  }
  void SetParams(int v, const VoiceParams& p) override {
    if (ALuint s = Source(v)) {
      MakeCurrent();
      Apply(s, p);
    }
  }
  bool IsPlaying(int v) const override {
    ALuint s = Source(v);
    if (!s) return false;
    MakeCurrent();
    ALint state = 0;
    alGetSourcei(s, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  float Time(int v) const override {
    ALuint s = Source(v);
    if (!s) return 0;
    MakeCurrent();
    ALfloat t = 0;
    alGetSourcef(s, AL_SEC_OFFSET, &t);
    return t;
  }
  void SetListener(Vec3 pos, Vec3 fwd, Vec3 up, float gain) override {
    MakeCurrent();
    // Kept for Apply, which needs it to place 2D and blended sounds.
    listener_ = pos;
    // OpenAL is right-handed (-Z ahead); the game is left-handed (+Z ahead): mirror Z.
    alListener3f(AL_POSITION, pos.x, pos.y, -pos.z);
    const ALfloat orientation[6] = {fwd.x, fwd.y, -fwd.z, up.x, up.y, -up.z};
    alListenerfv(AL_ORIENTATION, orientation);
    alListenerf(AL_GAIN, gain);
  }
  void Advance(long frames) override {
    // A real device mixes by itself; only loopback has to be asked for its frames.
    if (!loopback_ || frames <= 0) return;
    MakeCurrent();
    // Two floats a frame for left and right: 735 frames need 1470.
    scratch_.resize(static_cast<size_t>(frames) * 2);
    render_(device_, scratch_.data(), static_cast<ALCsizei>(frames));
    if (capture_) captured_.insert(captured_.end(), scratch_.begin(), scratch_.end());
  }
  void SetCapture(bool on) override { capture_ = on; }
  const std::vector<float>* Captured() const override { return &captured_; }
  void ClearCapture() override { captured_.clear(); }

 private:
  // AL calls act on whichever context is current for the process, so methods call this before
  // touching AL in case another backend has switched it.
  void MakeCurrent() const {
    if (alcGetCurrentContext() != context_) alcMakeContextCurrent(context_);
  }
  // Gives 0 for a number out of range or already released, which callers take as nothing to do.
  ALuint Source(int v) const {
    return v >= 0 && static_cast<size_t>(v) < sources_.size() ? sources_[static_cast<size_t>(v)] : 0;
  }
  // Uploads a clip the first time it starts and finds it again by its address, not its name.
  ALuint BufferOf(const AudioClip& clip) {
    auto it = buffers_.find(&clip);
    if (it != buffers_.end()) return it->second;
    ALuint b = 0;
    alGenBuffers(1, &b);
    // Mono, since OpenAL places only single-channel buffers in space. The size is in bytes, two
    // for each 16-bit sample.
    alBufferData(b, AL_FORMAT_MONO16, clip.Samples().data(), static_cast<ALsizei>(clip.SampleCount() * 2),
                 clip.SampleRate());
    buffers_[&clip] = b;
    return b;
  }
  void Apply(ALuint s, const VoiceParams& p) {
    alSourcef(s, AL_GAIN, p.gain);
    // AudioSource allows a pitch of 0, but AL needs it above zero.
    alSourcef(s, AL_PITCH, std::clamp(p.pitch, 0.01f, 8.0f));
    alSourcei(s, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
    // The inverse law is a ratio to this distance, so a minimum of 0 is raised slightly.
    alSourcef(s, AL_REFERENCE_DISTANCE, std::max(p.minDistance, 0.001f));
    alSourcef(s, AL_MAX_DISTANCE, std::max(p.maxDistance, p.minDistance));
    alSourcef(s, AL_ROLLOFF_FACTOR, 1.0f);
    // A 2D sound sits on the listener, a 3D one at its place, a blend in between; absolute
    // positions keep the listener's turning out of the sum.
    const float blend = std::clamp(p.spatialBlend, 0.0f, 1.0f);
    // With the listener at x = 10 and the sound at x = 20, a blend of 0.5 puts it at 15. The blend
    // is done in the game's coordinates.
    const Vec3 at = listener_ + (p.position - listener_) * blend;
    alSourcei(s, AL_SOURCE_RELATIVE, AL_FALSE);
    // Z is mirrored just as for the listener; flipping only one of them would misplace the sound.
    alSource3f(s, AL_POSITION, at.x, at.y, -at.z);
  }

  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  LPALCRENDERSAMPLESSOFT render_ = nullptr;
  bool loopback_ = false;
  bool capture_ = false;
  int rate_ = 44100;
  Vec3 listener_{};
  std::vector<ALuint> sources_;
  std::vector<ALuint> spare_;
  std::map<const AudioClip*, ALuint> buffers_;
  std::vector<float> scratch_;
  std::vector<float> captured_;
};

}  // namespace

std::unique_ptr<AudioBackend> MakeOpenAlBackend(bool loopback, std::string& error) {
  auto b = std::make_unique<OpenAlBackend>();
  // Returning null destroys b, whose destructor closes whatever Open had managed to open.
  if (!b->Open(loopback, error)) return nullptr;
  return b;
}

}  // namespace Platform
