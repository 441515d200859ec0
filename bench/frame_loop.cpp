// Frame loop cost: 1,000 entities with a trivial Update and 100 running timed sequences.
#include <benchmark/benchmark.h>

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace {

// The load for one entity: Update adds the frame's delta time, and Loop is a coroutine that counts
// a pass and then waits 0.05 s, so at 60 steps a second it resumes about every third frame.
class Ticker : public Platform::Script {
 public:
  float phase = 0;
  void Update() override { phase += GetWorld().GetTime().DeltaTime(); }
  Platform::Sequence Loop() {
    for (;;) {
      ++loops;
      co_await Platform::Wait(0.05f);
    }
  }
  int loops = 0;
};

void BM_FrameLoop(benchmark::State& state) {
  Platform::World world;
  Platform::Scene& scene = world.GetScene();
  std::vector<Ticker*> tickers;
  for (int i = 0; i < 1000; ++i) tickers.push_back(scene.CreateEntity("e")->AddComponent<Ticker>());
  world.Step(1.0f / 60);
  // Only the first 100 of the 1,000 tickers also run a sequence. Loop has no exit, so these stay
  // alive through the whole measurement.
  for (int i = 0; i < 100; ++i) tickers[static_cast<size_t>(i)]->StartSequence(tickers[static_cast<size_t>(i)]->Loop());
  for (auto _ : state) {
    world.Step(1.0f / 60);
  }
  state.counters["ns_per_frame"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  // Should read 100; a lower figure would mean sequences had ended and the timing covered less
  // work.
  state.counters["live_sequences"] = static_cast<double>(world.Sequences().LiveCount());
}
BENCHMARK(BM_FrameLoop)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
