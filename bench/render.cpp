// Frame time of the render demo scene at 1280x720 on whatever GL the machine offers (Mesa's
// software renderer here), per quality level, through an offscreen context; and the CPU cost
// of gathering the level's frame (the render walk plus the main camera lookup), without GL.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "game/game_types.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/core/type_registry.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/offscreen_context.h"
#include "platform/render/render_system.h"

namespace {

struct DemoFixture {
  std::unique_ptr<Platform::OffscreenContext> context;
  std::unique_ptr<Platform::World> world;
  Platform::RenderSystem* renderer = nullptr;
  std::string error;

  DemoFixture() {
    Platform::RegisterPlatformTypes();
    context = Platform::OffscreenContext::Create(error);
    if (!context) return;
    world = std::make_unique<Platform::World>(Platform::WorldOptions{});
    if (!world->LoadScene("RenderDemo")) {
      error = world->LastError();
      return;
    }
    renderer = &world->GetOrAddSystem<Platform::RenderSystem>();
    if (!renderer->InitializeGl(error)) renderer = nullptr;
  }
  ~DemoFixture() {
    if (renderer) renderer->ReleaseGl();
    world.reset();
  }
};

DemoFixture& Fixture() {
  static DemoFixture f;
  return f;
}

void BM_RenderDemoFrame(benchmark::State& state) {
  DemoFixture& f = Fixture();
  if (!f.renderer) {
    state.SkipWithError(("no GL: " + f.error).c_str());
    return;
  }
  const int level = static_cast<int>(state.range(0));
  f.world->GetDevice().SetQualityLevel(level, true);
  // Warm up: shader variants and uploads happen on the first frames.
  for (int i = 0; i < 3; ++i) f.renderer->RenderFrame(1280, 720);
  f.renderer->Finish();
  for (auto _ : state) {
    f.renderer->RenderFrame(1280, 720);
    f.renderer->Finish();
  }
  const Platform::RenderStats* s = f.renderer->Stats();
  state.SetLabel(f.world->GetDevice().Quality().name + ", " + std::to_string(s->sceneWidth) + "x" +
                 std::to_string(s->sceneHeight) + ", msaa " + std::to_string(s->samples) +
                 (s->shadows ? ", shadows" : ", no shadows"));
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["draws"] = s->drawCalls;
  state.counters["triangles"] = s->triangles;
}
BENCHMARK(BM_RenderDemoFrame)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->UseRealTime();

// What the renderer and the player's movement ask of the scene every frame, on the real level.
void BM_GatherLevel(benchmark::State& state) {
  Com::Vostrane::RegisterGameTypes();
  Platform::World world(Platform::WorldOptions{});
  if (!world.LoadScene("01_Level")) {
    state.SkipWithError(world.LastError().c_str());
    return;
  }
  for (int i = 0; i < 3; ++i) world.Step(1.0f / 60);
  auto& renderer = world.GetOrAddSystem<Platform::RenderSystem>();
  size_t draws = 0, lights = 0;
  for (auto _ : state) {
    const Platform::FrameInput& f = renderer.Gather(1280, 720);
    benchmark::DoNotOptimize(Platform::Camera::Main(world));
    draws = f.draws.size();
    lights = f.lights.size();
  }
  state.counters["draws"] = static_cast<double>(draws);
  state.counters["lights"] = static_cast<double>(lights);
}
BENCHMARK(BM_GatherLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (Fixture().renderer) std::printf("GL: %s\n", Fixture().renderer->GlDescription().c_str());
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
