// Audio costs: synthesizing clips from their recipes (paid once per clip, at first use), and
// the audio system's frame with many live sources, silent and mixed by OpenAL into memory.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/audio/audio_clip_library.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_synth.h"
#include "platform/core/asset_database.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace {

using namespace Platform;

// Indexed directly by the benchmark argument, so DenseRange(0, 3) below must stay within this
// array; a new clip needs the range extended too.
const char* kClips[] = {"ui_click_1", "door_creak", "thunder_2", "rain_loop"};

void BM_Synthesize(benchmark::State& state) {
  const std::string name = kClips[state.range(0)];
  AssetDatabase assets(AssetDatabase::DefaultRoot());
  // The recipe text is fetched before the loop, which leaves only the rendering in the measured
  // time.
  const std::string recipe = AudioClipLibrary::Of(assets).RecipeText(name);
  SynthOutput out;
  for (auto _ : state) {
    SoundSynth::Render(recipe, out, name);
    benchmark::DoNotOptimize(out.samples.data());
  }
  // Uses the samples of the last render: their number divided by the sample rate gives the clip's
  // length in seconds.
  state.SetLabel(name + " " + std::to_string(out.samples.size() / double(SoundSynth::kSampleRate)) + " s");
}
BENCHMARK(BM_Synthesize)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// Shared body of the two frame benchmarks, which differ only in backend and source counts. The
// backend is chosen before any source exists, and if it can't be used the benchmark is reported as
// skipped with an error.
void Frames(benchmark::State& state, AudioBackendKind kind) {
  World world;
  AudioSystem& audio = world.GetOrAddSystem<AudioSystem>();
  if (!audio.UseBackend(kind)) {
    state.SkipWithError("output not available");
    return;
  }
  Scene& scene = world.GetScene();
  Entity* camera = scene.CreateEntity("camera");
  camera->SetTag("MainCamera");
  const int n = static_cast<int>(state.range(0));
  const char* loops[] = {"rain_loop", "footsteps_loop", "heartbeat_loop", "night_loop"};
  for (int i = 0; i < n; ++i) {
    Entity* e = scene.CreateEntity("speaker");
    // Lays the speakers out in rows of ten, one unit apart: i = 23 stands at x = 3, z = 2.
    e->GetTransform().SetPosition({float(i % 10), 0, float(i / 10)});
    auto* s = e->AddComponent<AudioSource>();
    // The four loops are dealt out in turn, so with 100 sources each clip is played by 25 of them.
    s->SetClip(AudioClipName{loops[i % 4]});
    s->SetLoop(true);
    s->SetSpatialBlend(1);
    s->Play();
  }
  world.Step(1.0f / 60);
  float t = 0;
  for (auto _ : state) {
    // The listener walks; every source follows its entity and fades, as the chase sound does.
    t += 0.01f;
    camera->GetTransform().SetPosition({t, 1.6f, 0});
    // The FindAll lookup runs inside the timed loop, so its cost is part of the reported frame.
    for (auto* s : scene.FindAll<AudioSource>()) s->SetVolume(s->Volume() - 0.001f);
    world.Step(1.0f / 60);
  }
}
void BM_FrameSilent(benchmark::State& state) { Frames(state, AudioBackendKind::Silent); }
void BM_FrameLoopbackMix(benchmark::State& state) { Frames(state, AudioBackendKind::Loopback); }
BENCHMARK(BM_FrameSilent)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
// Source counts are much lower than in the silent run, so compare the two figures per source
// rather than side by side.
BENCHMARK(BM_FrameLoopbackMix)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
