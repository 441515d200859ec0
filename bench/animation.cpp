// Animation costs per frame: running tweens, animators posing child transforms, and CPU
// particle simulation with billboard collection.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/animation/animation_data.h"
#include "platform/animation/animator.h"
#include "platform/animation/particle_simulation.h"
#include "platform/animation/particle_system.h"
#include "platform/animation/tween.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace {

using namespace Platform;

// Odd-numbered entities move and even-numbered ones rotate, each with a duration of 1e6, so these
// tweens are still running however long the measurement goes on and the load stays constant.
void BM_Tweens(benchmark::State& state) {
  World world;
  Scene& scene = world.GetScene();
  const int n = static_cast<int>(state.range(0));
  Entity* camera = scene.CreateEntity("camera");
  for (int i = 0; i < n; ++i) {
    Entity* e = scene.CreateEntity("e");
    if (i % 2) Tween::Move(e, {1, 2, 3}, 1e6f);
    else Tween::RotateLocal(e, {0, 170, 0}, 1e6f);
  }
  // Starting n tweens is setup, so one step runs before the timing begins.
  world.Step(1.0f / 60);
  for (auto _ : state) {
    // As while crouching: one short tween starts every frame.
    Tween::MoveLocalY(camera, 1.0f, 0.1f);
    world.Step(1.0f / 60);
  }
}
BENCHMARK(BM_Tweens)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The curve paths name the children that BM_Animators creates under each root: "A/B" is the entity
// B below A. Rename one there and its path here has to follow. Idle has no clip, so only Walk has
// curves to pose with.
const char* kController = R"({
  "parameters": {"isWalk": "bool"},
  "clips": {"Walk": {"loop": true, "length": 1, "curves": [
    {"path": "A", "position": [[0, [0, 0, 0]], [0.5, [0, 1, 0]], [1, [0, 0, 0]]]},
    {"path": "A/B", "rotation": [[0, [0, 0, 0]], [0.5, [30, 0, 0]], [1, [0, 0, 0]]]},
    {"path": "C", "rotation": [[0, [0, 0, 0]], [0.5, [0, 0, 20]], [1, [0, 0, 0]]]},
    {"path": "C/D", "scale": [[0, [1, 1, 1]], [0.5, [1.1, 1.1, 1.1]], [1, [1, 1, 1]]]}]}},
  "states": [{"name": "Idle"}, {"name": "Walk", "clip": "Walk"}],
  "transitions": [{"from": "Idle", "to": "Walk", "conditions": ["isWalk"]}]
})";

void BM_Animators(benchmark::State& state) {
  World world;
  Scene& scene = world.GetScene();
  // Parsed once and handed to every animator, so parsing is not part of the measured frames.
  auto controller = AnimationData::ParseController(kController, "bench", world.Assets().Root());
  for (int i = 0; i < state.range(0); ++i) {
    Entity* root = scene.CreateEntity("enemy");
    Entity* a = scene.CreateEntity("A", root);
    scene.CreateEntity("B", a);
    Entity* c = scene.CreateEntity("C", root);
    scene.CreateEntity("D", c);
    auto* anim = root->AddComponent<Animator>();
    anim->SetController(controller);
    // Meets the condition for leaving Idle. Without it the animators would have no reason to enter
    // Walk, and the loop would time animators with no curves to apply.
    anim->SetBool("isWalk", true);
  }
  world.Step(1.0f / 60);
  for (auto _ : state) world.Step(1.0f / 60);
}
BENCHMARK(BM_Animators)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

void BM_Particles(benchmark::State& state) {
  World world;
  Scene& scene = world.GetScene();
  for (int i = 0; i < state.range(0); ++i) {
    auto* ps = scene.CreateEntity("fx")->AddComponent<ParticleSystem>();
    ParticleEmitter& em = ps->Emitter();
    em.rate = 200;
    // The cap matches the emission: 200 a second living 1 second each gives about 200 particles
    // per system, so Arg(4) should level off near 800 billboards.
    em.maxParticles = 200;
    em.lifetime = {1, 1};
    em.shape = "sphere";
    em.gravity = 1;
    em.colorOverLife = {{0, Color::White()}, {1, Color::Clear()}};
    // The restart comes after the emitter fields are set, so the run begins with these settings.
    ps->Stop(true);
    ps->Play();
  }
  // 90 steps of 1/60 s are 1.5 s, longer than the 1 s lifetime, so particles are already dying as
  // fast as new ones appear.
  for (int i = 0; i < 90; ++i) world.Step(1.0f / 60);  // fill up to steady state
  // Lives outside the loop so that its storage can be reused from frame to frame and the last
  // frame's count can be read for the counter.
  std::vector<ParticleBillboard> billboards;
  auto& sim = world.GetOrAddSystem<ParticleSimulation>();
  for (auto _ : state) {
    world.Step(1.0f / 60);
    sim.CollectBillboards(billboards);
    benchmark::DoNotOptimize(billboards.data());
  }
  state.counters["billboards"] = static_cast<double>(billboards.size());
}
BENCHMARK(BM_Particles)->Arg(4)->Arg(20)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
