#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_types.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

using namespace Platform;

namespace {

constexpr float kFrame = 1.0f / 60;

// A source per entity; the camera carries the listener.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0]},
  {"id": 2, "name": "Speaker", "position": [3, 0, 4],
   "components": [{"type": "AudioSource", "fields": {"clip": "beep", "volume": 0.5}}]},
  {"id": 3, "name": "Radio", "components": [{"type": "AudioSource",
   "fields": {"clip": "ui_click_1", "playOnAwake": true, "volume": 3}}]}
]})";

class AudioSourceTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterAudioTypes(TypeRegistry::Global());
    ASSERT_TRUE(world.LoadSceneFromText(kScene, "audio.json")) << world.LastError();
    audio = world.GetSystem<AudioSystem>();
    ASSERT_NE(audio, nullptr);
    speaker = world.GetScene().FindByName("Speaker")->GetComponent<AudioSource>();
    radio = world.GetScene().FindByName("Radio")->GetComponent<AudioSource>();
  }
  // Frames of 1/60 s a clip of `samples` at 44.1 kHz lasts, counting the frame it starts in.
  static int FramesFor(size_t samples, float pitch = 1) {
    return static_cast<int>(std::ceil(samples / (735.0 * pitch) - 1e-9));
  }
  int FramesUntilSilent(AudioSource* s, int limit = 2000) {
    int n = 0;
    while (s->IsPlaying() && n < limit) {
      world.Step(kFrame);
      ++n;
    }
    return n;
  }
  const AudioClip& Beep() { return *audio->LoadClip(AudioClipName{"beep"}); }

  World world{WorldOptions{}};
  AudioSystem* audio = nullptr;
  AudioSource* speaker = nullptr;
  AudioSource* radio = nullptr;
};

TEST_F(AudioSourceTest, HeadlessWorldPlaysSilentlyWithFieldsFromTheFile) {
  EXPECT_EQ(audio->BackendKind(), AudioBackendKind::Silent);
  EXPECT_FLOAT_EQ(speaker->Volume(), 0.5f);
  // A volume above 1 in the file is held to 1; playOnAwake starts at once.
  EXPECT_FLOAT_EQ(radio->Volume(), 1.0f);
  EXPECT_TRUE(radio->IsPlaying());
  EXPECT_FALSE(speaker->IsPlaying());
}

TEST_F(AudioSourceTest, SilentBackendEndsAClipWhenItsTimeHasPassed) {
  struct Case {
    float pitch;
    float timeScale;
  };
  // Pitch speeds the clip up; the game's time scale does not touch sound (real time).
  for (Case c : {Case{1, 1}, Case{2, 1}, Case{0.5f, 1}, Case{1, 0}}) {
    SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " time scale " << c.timeScale);
    world.GetTime().SetTimeScale(c.timeScale);
    speaker->SetPitch(c.pitch);
    speaker->Play();
    const int expected = FramesFor(Beep().SampleCount(), c.pitch);
    EXPECT_EQ(FramesUntilSilent(speaker), expected);
    EXPECT_FALSE(speaker->IsPlaying());
  }
}

TEST_F(AudioSourceTest, TimeAdvancesPausesAndLoops) {
  const int frames = FramesFor(Beep().SampleCount());
  speaker->Play();
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_NEAR(speaker->Time(), 2 * 735 / 44100.0, 1e-4);

  // Paused time does not count.
  speaker->Pause();
  EXPECT_FALSE(speaker->IsPlaying());
  EXPECT_TRUE(speaker->IsPaused());
  for (int i = 0; i < 100; ++i) world.Step(kFrame);
  speaker->UnPause();
  EXPECT_TRUE(speaker->IsPlaying());
  EXPECT_EQ(FramesUntilSilent(speaker), frames - 2);

  // A looping clip wraps instead of ending; Play starts it again from the top.
  speaker->SetLoop(true);
  speaker->Play();
  for (int i = 0; i < 3 * frames + 1; ++i) world.Step(kFrame);
  EXPECT_TRUE(speaker->IsPlaying());
  EXPECT_LT(speaker->Time(), Beep().Length());
  speaker->Play();
  EXPECT_FLOAT_EQ(speaker->Time(), 0.0f);
  speaker->Stop();
  EXPECT_FALSE(speaker->IsPlaying());
}

TEST_F(AudioSourceTest, AnotherClipStopsAPlayingSourceButTheSameClipDoesNot) {
  speaker->SetLoop(true);
  speaker->Play();
  world.Step(kFrame);
  // Setting the clip it already has, frame after frame, must not restart or stop it.
  speaker->SetClip(AudioClipName{"beep"});
  EXPECT_TRUE(speaker->IsPlaying());
  EXPECT_GT(speaker->Time(), 0.0f);

  speaker->SetClip(AudioClipName{"heartbeat_loop"});
  EXPECT_FALSE(speaker->IsPlaying());
  EXPECT_EQ(speaker->Clip().name, "heartbeat_loop");
  speaker->Play();
  EXPECT_TRUE(speaker->IsPlaying());
  EXPECT_FLOAT_EQ(speaker->Time(), 0.0f);
}

TEST_F(AudioSourceTest, VolumeIsHeldBetweenZeroAndOne) {
  struct Case {
    float start, add, expected;
  };
  for (Case c : {Case{0.995f, 0.01f, 1.0f}, Case{0.005f, -0.01f, 0.0f}, Case{0.5f, 0.01f, 0.51f},
                 Case{0, 2, 1}, Case{1, -5, 0}}) {
    speaker->SetVolume(c.start);
    speaker->SetVolume(speaker->Volume() + c.add);
    EXPECT_FLOAT_EQ(speaker->Volume(), c.expected) << c.start << " + " << c.add;
  }
}

TEST_F(AudioSourceTest, OneShotsOverlapAndDoNotCountAsPlaying) {
  const int frames = FramesFor(Beep().SampleCount());
  radio->Stop();
  radio->PlayOneShot(AudioClipName{"beep"});
  world.Step(kFrame);
  radio->PlayOneShot(AudioClipName{"beep"}, 0.5f);
  EXPECT_EQ(radio->OneShotsPlaying(), 2);
  EXPECT_FALSE(radio->IsPlaying());
  // The first ends a frame before the second.
  for (int i = 1; i < frames; ++i) world.Step(kFrame);
  EXPECT_EQ(radio->OneShotsPlaying(), 1);
  world.Step(kFrame);
  EXPECT_EQ(radio->OneShotsPlaying(), 0);
  EXPECT_EQ(audio->VoicesInUse(), 0);

  // Stop silences one-shots too; an unknown clip plays nothing.
  radio->PlayOneShot(AudioClipName{"beep"});
  radio->PlayOneShot(AudioClipName{"no_such_clip"});
  EXPECT_EQ(radio->OneShotsPlaying(), 1);
  radio->Stop();
  EXPECT_EQ(radio->OneShotsPlaying(), 0);
}

TEST_F(AudioSourceTest, DeactivatingTheEntityStopsItsSounds) {
  speaker->Play();
  speaker->PlayOneShot(AudioClipName{"beep"});
  speaker->GetEntity().SetActive(false);
  EXPECT_FALSE(speaker->IsPlaying());
  EXPECT_EQ(speaker->OneShotsPlaying(), 0);
  // An inactive source cannot be played.
  speaker->Play();
  EXPECT_FALSE(speaker->IsPlaying());
  speaker->GetEntity().SetActive(true);
  speaker->Play();
  EXPECT_TRUE(speaker->IsPlaying());
}

TEST_F(AudioSourceTest, ClipAtPointRemovesItsEmitterInTheFrameTheClipEnds) {
  const int frames = FramesFor(Beep().SampleCount());
  AudioSource* s = AudioSource::PlayClipAtPoint(world, AudioClipName{"beep"}, Vec3{1, 2, 3}, 0.7f);
  ASSERT_NE(s, nullptr);
  Ref<Entity> emitter = &s->GetEntity();
  EXPECT_TRUE(s->IsTemporary());
  EXPECT_EQ(emitter->GetTransform().Position(), (Vec3{1, 2, 3}));
  EXPECT_FLOAT_EQ(s->SpatialBlend(), 1.0f);
  EXPECT_FLOAT_EQ(s->Volume(), 0.7f);
  // Two at once are two emitters.
  ASSERT_NE(AudioSource::PlayClipAtPoint(world, AudioClipName{"beep"}, Vec3{}), nullptr);
  for (int i = 0; i < frames - 1; ++i) world.Step(kFrame);
  ASSERT_TRUE(emitter);
  EXPECT_TRUE(emitter->GetComponent<AudioSource>()->IsPlaying());
  world.Step(kFrame);
  EXPECT_FALSE(emitter);
  EXPECT_EQ(world.GetScene().FindByName("One shot audio"), nullptr);
  EXPECT_EQ(audio->VoicesInUse(), radio->IsPlaying() ? 1 : 0);

  EXPECT_EQ(AudioSource::PlayClipAtPoint(world, AudioClipName{"no_such_clip"}, Vec3{}), nullptr);
  EXPECT_EQ(world.GetScene().FindByName("One shot audio"), nullptr);
}

TEST_F(AudioSourceTest, EmittersGoWithTheirScene) {
  AudioSource::PlayClipAtPoint(world, AudioClipName{"thunder_1"}, Vec3{});
  speaker->SetLoop(true);
  speaker->Play();
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": []})", "empty.json"));
  EXPECT_EQ(audio->VoicesInUse(), 0);
  world.Step(kFrame);
}

TEST_F(AudioSourceTest, ListenerFollowsTheMainCamera) {
  world.Step(kFrame);
  EXPECT_EQ(audio->ListenerPosition(), (Vec3{0, 1.6f, 0}));
  Entity* cam = world.GetScene().FindByName("Camera");
  cam->GetTransform().SetPosition(Vec3{5, 1, -2});
  world.Step(kFrame);
  EXPECT_EQ(audio->ListenerPosition(), (Vec3{5, 1, -2}));
  // The tag moves to another camera: the listener goes with it.
  cam->SetTag("Untagged");
  Entity* other = world.GetScene().CreateEntity("Other camera");
  other->SetTag("MainCamera");
  other->GetTransform().SetPosition(Vec3{-1, 0, 0});
  world.Step(kFrame);
  EXPECT_EQ(audio->ListenerPosition(), (Vec3{-1, 0, 0}));
}

TEST(AudioSceneFile, MisspeltClipFailsTheLoadWithItsPlace) {
  RegisterAudioTypes(TypeRegistry::Global());
  World world{WorldOptions{}};
  EXPECT_FALSE(world.LoadSceneFromText(R"({"entities": [{"id": 7, "name": "Door",
    "components": [{"type": "AudioSource", "fields": {"clip": "door_craek"}}]}]})", "doors.json"));
  EXPECT_NE(world.LastError().find("door_craek"), std::string::npos) << world.LastError();
  EXPECT_NE(world.LastError().find("doors.json"), std::string::npos) << world.LastError();
  EXPECT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 7, "name": "Door",
    "components": [{"type": "AudioSource", "fields": {"clip": "door_creak"}}]}]})", "doors.json"))
      << world.LastError();
}

TEST(AudioOutputChoice, WindowedWorldWithoutASoundDeviceFallsBackToSilenceWithOneLine) {
  RegisterAudioTypes(TypeRegistry::Global());
  std::vector<std::string> lines;
  Log::SetSink([&](const std::string& line) { lines.push_back(line); });
  WorldOptions options;
  options.headless = false;
  World world{options};
  AudioSystem& audio = world.GetOrAddSystem<AudioSystem>();
  Log::SetSink(nullptr);
  if (audio.BackendKind() == AudioBackendKind::Device) GTEST_SKIP() << "this machine has a sound device";
  EXPECT_EQ(audio.BackendKind(), AudioBackendKind::Silent);
  int audioLines = 0;
  for (const auto& l : lines) audioLines += l.find("audio:") != std::string::npos;
  EXPECT_EQ(audioLines, 1);

  // Silent, it still keeps time; and the output cannot be swapped under a playing sound.
  AudioSource* s = AudioSource::PlayClipAtPoint(world, AudioClipName{"ui_click_1"}, Vec3{});
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(audio.UseBackend(AudioBackendKind::Loopback));
  for (int i = 0; i < 10; ++i) world.Step(kFrame);
  EXPECT_EQ(world.GetScene().FindByName("One shot audio"), nullptr);
}

// The loopback output mixes for real, one frame of samples per game frame.
class LoopbackTest : public AudioSourceTest {
 protected:
  void SetUp() override {
    RegisterAudioTypes(TypeRegistry::Global());
    audio = &world.GetOrAddSystem<AudioSystem>();
    if (!audio->UseBackend(AudioBackendKind::Loopback)) GTEST_SKIP() << "no OpenAL loopback here";
    ASSERT_TRUE(world.LoadSceneFromText(kScene, "audio.json")) << world.LastError();
    speaker = world.GetScene().FindByName("Speaker")->GetComponent<AudioSource>();
    radio = world.GetScene().FindByName("Radio")->GetComponent<AudioSource>();
    radio->Stop();
    audio->SetCapture(true);
  }
  // RMS of the mix over `frames` frames, after `settle` frames in which the mixer eases into
  // the new gains.
  double Listen(int frames, int settle = 4) {
    for (int i = 0; i < settle; ++i) world.Step(kFrame);
    audio->ClearCapture();
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
    const auto& mix = audio->Captured();
    double sum = 0;
    for (float v : mix) sum += double(v) * v;
    return mix.empty() ? 0 : std::sqrt(sum / mix.size());
  }
};

TEST_F(LoopbackTest, MixFollowsPlayStopVolumeAndDistance) {
  EXPECT_EQ(Listen(2, 0), 0.0);
  EXPECT_EQ(audio->Captured().size(), 2u * 2 * 735);

  speaker->SetLoop(true);
  speaker->SetSpatialBlend(0);
  speaker->SetVolume(1);
  speaker->Play();
  const double full = Listen(6);
  EXPECT_GT(full, 0.05);
  speaker->SetVolume(0.25f);
  const double quarter = Listen(6);
  EXPECT_LT(quarter, full * 0.5);
  EXPECT_GT(quarter, 0.0);

  // Fully 3D: far from the listener is quieter than near.
  speaker->SetVolume(1);
  speaker->SetSpatialBlend(1);
  speaker->GetTransform().SetPosition(Vec3{0, 1.6f, 1});
  const double near = Listen(6);
  speaker->GetTransform().SetPosition(Vec3{0, 1.6f, 40});
  const double far = Listen(6);
  EXPECT_GT(near, far * 10);

  speaker->Stop();
  EXPECT_EQ(Listen(3, 1), 0.0);
  // The mixer agrees with the silent backend on when a clip ends.
  speaker->SetLoop(false);
  speaker->Play();
  EXPECT_EQ(FramesUntilSilent(speaker), FramesFor(Beep().SampleCount()));
}

// Per channel RMS of what the loopback mixed in `frames` frames.
struct Channels {
  double left = 0, right = 0;
};

// A 3D sound is heard from its side, and falls off with distance as 1/d from its minimum
// distance out to its maximum, beyond which it holds; inside the minimum it is at full level.
TEST_F(LoopbackTest, PositionalSoundComesFromItsSideAndRollsOffWithDistance) {
  auto listen = [&](Vec3 at) {
    speaker->GetTransform().SetPosition(at);
    Listen(6);
    const auto& mix = audio->Captured();
    Channels c;
    for (size_t i = 0; i + 1 < mix.size(); i += 2) {
      c.left += double(mix[i]) * mix[i];
      c.right += double(mix[i + 1]) * mix[i + 1];
    }
    c.left = std::sqrt(c.left / (mix.size() / 2));
    c.right = std::sqrt(c.right / (mix.size() / 2));
    return c;
  };
  speaker->SetLoop(true);
  speaker->SetVolume(1);
  speaker->SetSpatialBlend(1);
  speaker->SetDistances(1, 16);
  speaker->Play();
  const Vec3 ear{0, 1.6f, 0};
  // The camera looks along +Z: +X is its right.
  const Channels right = listen(ear + Vec3{2, 0, 0});
  EXPECT_GT(right.right, right.left * 2);
  const Channels left = listen(ear + Vec3{-2, 0, 0});
  EXPECT_GT(left.left, left.right * 2);
  // Straight ahead: both ears alike.
  const Channels ahead = listen(ear + Vec3{0, 0, 2});
  EXPECT_NEAR(ahead.left / ahead.right, 1.0, 0.05);

  auto level = [&](float d) {
    const Channels c = listen(ear + Vec3{0, 0, d});
    return std::sqrt(c.left * c.left + c.right * c.right);
  };
  const double at2 = level(2), at4 = level(4), at8 = level(8);
  EXPECT_NEAR(at4 / at2, 0.5, 0.05);
  EXPECT_NEAR(at8 / at4, 0.5, 0.05);
  EXPECT_NEAR(level(0.5f) / level(1), 1.0, 0.05);
  EXPECT_NEAR(level(40) / level(16), 1.0, 0.05);
}

}  // namespace
