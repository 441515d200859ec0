// The mixer's buses and the play reports that captions are made from.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/audio_types.h"
#include "platform/core/entity.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

using namespace Platform;

namespace {

// Checks that a source's bus comes from the scene file, that bus volumes are clamped and scale the
// mix, and that each play that starts is reported to listeners. The fixture makes the audio system
// before any scene exists, so a test can pick its output first and then call Load to fill the
// source pointers. Level checks run on the loopback output, stepping the world and measuring what
// was mixed; the other tests need no real output.
constexpr float kFrame = 1.0f / 60;

// A 2D effect and a 2D ambience loop, both at full volume, beside the listener.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Camera", "tag": "MainCamera", "position": [0, 1.6, 0]},
  {"id": 2, "name": "Effect", "components": [{"type": "AudioSource",
   "fields": {"clip": "beep", "loop": true}}]},
  {"id": 3, "name": "Rain", "position": [2, 0, 5], "components": [{"type": "AudioSource",
   "fields": {"clip": "beep", "loop": true, "bus": "ambience", "spatialBlend": 0.25, "volume": 0.5}}]}
]})";

class AudioBusTest : public testing::Test {
 protected:
  // The types must be registered before a scene naming "AudioSource" is parsed.
  void SetUp() override {
    RegisterAudioTypes(TypeRegistry::Global());
    audio = &world.GetOrAddSystem<AudioSystem>();
  }
  // The scene owns both sources; the fixture only borrows them, and they stay null until this has
  // run.
  void Load() {
    ASSERT_TRUE(world.LoadSceneFromText(kScene, "buses.json")) << world.LastError();
    effect = world.GetScene().FindByName("Effect")->GetComponent<AudioSource>();
    rain = world.GetScene().FindByName("Rain")->GetComponent<AudioSource>();
  }
  // RMS over both channels of the mix. The first four frames are thrown away because the mixer
  // eases into new gains; the six kept frames are 0.1 s, or 6 * 735 stereo pairs at 44.1 kHz.
  // Capture must be on, and an empty capture gives 0 instead of dividing by zero.
  double Listen(int frames = 6) {
    for (int i = 0; i < 4; ++i) world.Step(kFrame);
    audio->ClearCapture();
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
    double sum = 0;
    for (float v : audio->Captured()) sum += double(v) * v;
    return audio->Captured().empty() ? 0 : std::sqrt(sum / audio->Captured().size());
  }

  World world{WorldOptions{}};
  AudioSystem* audio = nullptr;
  AudioSource* effect = nullptr;
  AudioSource* rain = nullptr;
};

TEST_F(AudioBusTest, BusIsReadFromTheFileAndAnUnknownOneIsRefusedWithItsPlace) {
  Load();
  EXPECT_EQ(effect->Bus(), AudioBus::Effects);
  EXPECT_EQ(rain->Bus(), AudioBus::Ambience);

  World other{WorldOptions{}};
  const bool ok = other.LoadSceneFromText(
      R"({"entities": [{"id": 4, "name": "Odd", "components": [{"type": "AudioSource", "fields": {"bus": "music"}}]}]})",
      "odd.json");
  EXPECT_FALSE(ok);
  // The message has to give the file, the entity id, the field, the refused value and a bus that
  // would be accepted.
  for (const char* part : {"odd.json", "4", "bus", "\"music\"", "\"ambience\""})
    EXPECT_NE(other.LastError().find(part), std::string::npos) << part << " in " << other.LastError();
}

TEST_F(AudioBusTest, BusVolumesAreHeldInRange) {
  struct Case {
    float set, want;
  };
  // NaN compares false with everything, so it needs its own case: it ends at full volume, not at
  // 0.
  for (Case c : {Case{0.4f, 0.4f}, Case{-1, 0}, Case{3, 1}, Case{NAN, 1}}) {
    audio->SetBusVolume(AudioBus::Ambience, c.set);
    EXPECT_FLOAT_EQ(audio->BusVolume(AudioBus::Ambience), c.want) << c.set;
  }
  EXPECT_FLOAT_EQ(audio->BusVolume(AudioBus::Effects), 1.0f);
}

// Loopback: what is heard. Each bus scales only its own sources, under the master volume,
// and a sound already playing follows a change.
TEST_F(AudioBusTest, EachBusScalesOnlyItsOwnSourcesInTheMix) {
  // The output is chosen before anything plays, since it cannot be swapped under a playing sound.
  if (!audio->UseBackend(AudioBackendKind::Loopback)) GTEST_SKIP() << "no OpenAL loopback here";
  Load();
  // Rain's file values, blend 0.25 and volume 0.5, would colour the level; flat and full, only the
  // bus and master gains are left to measure.
  rain->SetSpatialBlend(0);
  rain->SetVolume(1);
  audio->SetCapture(true);

  effect->Play();
  const double effectFull = Listen();
  // Without this floor, the comparisons below could pass by matching silence with silence.
  ASSERT_GT(effectFull, 0.05);
  audio->SetBusVolume(AudioBus::Ambience, 0);
  EXPECT_NEAR(Listen(), effectFull, effectFull * 0.02) << "the ambience bus touched an effect";
  audio->SetBusVolume(AudioBus::Effects, 0.5f);
  EXPECT_NEAR(Listen(), effectFull * 0.5, effectFull * 0.05);
  audio->SetBusVolume(AudioBus::Effects, 0);
  EXPECT_EQ(Listen(), 0.0);
  effect->Stop();

  // Both buses go back to full, or rain would start on the ambience bus muted above.
  audio->SetBusVolume(AudioBus::Effects, 1);
  audio->SetBusVolume(AudioBus::Ambience, 1);
  rain->Play();
  const double rainFull = Listen();
  ASSERT_GT(rainFull, 0.05);
  audio->SetBusVolume(AudioBus::Effects, 0);
  EXPECT_NEAR(Listen(), rainFull, rainFull * 0.02) << "the effects bus touched the ambience";
  audio->SetBusVolume(AudioBus::Ambience, 0.25f);
  EXPECT_NEAR(Listen(), rainFull * 0.25, rainFull * 0.05);
  // The master volume scales on top of the bus.
  audio->SetMasterVolume(0.5f);
  // 0.25 from the bus times 0.5 from the master leaves 0.125 of the full level.
  EXPECT_NEAR(Listen(), rainFull * 0.125, rainFull * 0.03);
}

TEST_F(AudioBusTest, EveryPlayIsReportedWithItsPlaceUntilTheListenerIsRemoved) {
  Load();
  struct Heard {
    std::string clip;
    const AudioSource* source;
    Vec3 position;
    float volume, blend;
    bool oneShot;
  };
  std::vector<Heard> heard;
  // The callback writes into the local `heard`, so it must be removed before that vector goes out
  // of scope.
  const int id = audio->AddPlayListener([&](const SoundPlay& p) {
    heard.push_back({p.clip->name, p.source, p.position, p.volume, p.spatialBlend, p.oneShot});
  });

  rain->Play();
  // The 0.5 here multiplies the source's own 0.5, hence the reported 0.25 below.
  rain->PlayOneShot(AudioClipName{"ui_click_1"}, 0.5f);
  AudioSource* temp = AudioSource::PlayClipAtPoint(world, AudioClipName{"ui_click_2"}, Vec3{-3, 1, 2}, 0.8f);
  // Nothing to play: nothing to report.
  rain->PlayOneShot(AudioClipName{"no_such_clip"});
  // Four calls, three reports. This is an ASSERT because the indexing below would run past a
  // shorter vector.
  ASSERT_EQ(heard.size(), 3u);
  EXPECT_EQ(heard[0].clip, "beep");
  EXPECT_EQ(heard[0].source, rain);
  EXPECT_EQ(heard[0].position, (Vec3{2, 0, 5}));
  EXPECT_FLOAT_EQ(heard[0].volume, 0.5f);
  EXPECT_FLOAT_EQ(heard[0].blend, 0.25f);
  EXPECT_FALSE(heard[0].oneShot);
  EXPECT_EQ(heard[1].clip, "ui_click_1");
  EXPECT_FLOAT_EQ(heard[1].volume, 0.25f);
  EXPECT_TRUE(heard[1].oneShot);
  EXPECT_EQ(heard[2].clip, "ui_click_2");
  EXPECT_EQ(heard[2].source, temp);
  EXPECT_EQ(heard[2].position, (Vec3{-3, 1, 2}));
  EXPECT_FLOAT_EQ(heard[2].blend, 1.0f);

  audio->RemovePlayListener(id);
  effect->Play();
  EXPECT_EQ(heard.size(), 3u);
}

}  // namespace
