// Physics costs in a house-sized world: 1,000 static boxes (floors, walls, furniture on two
// storeys) and 50 loose bodies, with the player's character body walking about.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/character_body.h"
#include "platform/physics/physics.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigidbody.h"

using namespace Platform;

// Counts heap allocations so the frame benchmark can show it allocates nothing in steady state.
namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

[[gnu::noinline]] void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

struct House {
  std::unique_ptr<World> world;
  std::vector<Rigidbody*> bodies;
  CharacterBody* player = nullptr;
  PhysicsWorld* physics = nullptr;

  House() {
    world = std::make_unique<World>(WorldOptions{});
    Scene& scene = world->GetScene();
    uint32_t seed = 12345;
    auto rnd = [&](float lo, float hi) {
      seed = seed * 1664525u + 1013904223u;
      return lo + (hi - lo) * static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    int statics = 0;
    auto box = [&](Vec3 pos, Vec3 size) {
      Entity* e = scene.CreateEntity("Static");
      e->GetTransform().SetPosition(pos);
      e->AddComponent<BoxCollider>()->SetSize(size);
      ++statics;
    };
    // Two storeys of 40 x 40 m: a slab each, and a grid of walls every 5 m with doorways.
    for (int floor = 0; floor < 2; ++floor) {
      float y = floor * 3.0f;
      box({0, y - 0.1f, 0}, {40, 0.2f, 40});
      for (int i = 0; i <= 8; ++i)
        for (int j = 0; j < 8; ++j) {
          float a = -20 + i * 5.0f, b = -17.5f + j * 5.0f;
          box({a, y + 1.5f, b - 1.5f}, {0.2f, 3, 2});
          box({b - 1.5f, y + 1.5f, a}, {2, 3, 0.2f});
        }
    }
    // Furniture fills up the rest.
    while (statics < 1000) {
      float y = rnd(0, 1) < 0.5f ? 0.0f : 3.0f;
      Vec3 size(rnd(0.3f, 2), rnd(0.3f, 1.5f), rnd(0.3f, 2));
      box({rnd(-19, 19), y + size.y * 0.5f, rnd(-19, 19)}, size);
    }
    for (int i = 0; i < 50; ++i) {
      Entity* e = scene.CreateEntity("Loose");
      e->GetTransform().SetPosition({rnd(-18, 18), rnd(1.5f, 2.5f), rnd(-18, 18)});
      e->AddComponent<BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
      bodies.push_back(e->AddComponent<Rigidbody>());
    }
    Entity* p = scene.CreateEntity("Player");
    p->GetTransform().SetPosition({2.5f, 0.05f, 2.5f});
    p->SetLayer(8);
    player = p->AddComponent<CharacterBody>();
    player->SetCenter({0, 1, 0});
    physics = &world->GetOrAddSystem<PhysicsWorld>();
    // Let the loose bodies land and settle.
    for (int i = 0; i < 150; ++i) physics->FixedStep(0.02f);
  }

  Ray NextRay(int i) const {
    float a = static_cast<float>(i % 64) * (2 * kPi / 64);
    return Ray{{2.5f, 1.6f, 2.5f}, Vec3(std::sin(a), -0.1f, std::cos(a)).Normalized()};
  }
  // Walks a small circle so the body keeps touching floor and, now and then, furniture.
  Vec3 NextMove(int i) const {
    float a = static_cast<float>(i % 240) * (2 * kPi / 240);
    return {std::sin(a) * 0.1f, -2.0f / 60, std::cos(a) * 0.1f};
  }
};

House& TheHouse() {
  static House h;
  return h;
}

void BM_StepAtRest(benchmark::State& state) {
  House& h = TheHouse();
  for (auto _ : state) h.physics->FixedStep(0.02f);
}
BENCHMARK(BM_StepAtRest)->Unit(benchmark::kMicrosecond);

void BM_StepAllAwake(benchmark::State& state) {
  House& h = TheHouse();
  int i = 0;
  for (auto _ : state) {
    // Keep every loose body moving: a small hop now and then.
    if (++i % 25 == 0)
      for (Rigidbody* b : h.bodies) b->AddForce({0, 1.0f, 0}, ForceMode::VelocityChange);
    for (Rigidbody* b : h.bodies) b->WakeUp();
    h.physics->FixedStep(0.02f);
  }
}
BENCHMARK(BM_StepAllAwake)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  House& h = TheHouse();
  RaycastHit hit;
  int i = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(Physics::Raycast(*h.world, h.NextRay(i++), 10, LayerMask::All(), hit));
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_OverlapSphere(benchmark::State& state) {
  House& h = TheHouse();
  std::vector<Collider*> found;
  found.reserve(64);
  int i = 0;
  for (auto _ : state) {
    found.clear();
    Vec3 c(-18 + static_cast<float>(i++ % 37), 1, 2.5f);
    benchmark::DoNotOptimize(Physics::OverlapSphere(*h.world, c, 3.0f, LayerMask::All(), found));
  }
}
BENCHMARK(BM_OverlapSphere)->Unit(benchmark::kMicrosecond);

// The enemy's checks ask for the player's layer only: the mask culls before any narrow phase.
void BM_CheckSpherePlayerLayer(benchmark::State& state) {
  House& h = TheHouse();
  int i = 0;
  for (auto _ : state) {
    Vec3 c(-18 + static_cast<float>(i++ % 37), 1, 2.5f);
    benchmark::DoNotOptimize(Physics::CheckSphere(*h.world, c, 8.0f, LayerMask(1u << 8)));
  }
}
BENCHMARK(BM_CheckSpherePlayerLayer)->Unit(benchmark::kMicrosecond);

void BM_OverlapBox(benchmark::State& state) {
  House& h = TheHouse();
  int i = 0;
  for (auto _ : state) {
    Vec3 c(-18 + static_cast<float>(i++ % 37), 1, 2.5f);
    benchmark::DoNotOptimize(Physics::CheckBox(*h.world, c, {1.5f, 1, 1.5f}, LayerMask::All()));
  }
}
BENCHMARK(BM_OverlapBox)->Unit(benchmark::kMicrosecond);

void BM_CharacterMove(benchmark::State& state) {
  House& h = TheHouse();
  int i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(h.player->Move(h.NextMove(i++)));
}
BENCHMARK(BM_CharacterMove)->Unit(benchmark::kMicrosecond);

// What one game frame asks of physics: a step, ten rays, six overlaps and one move.
void BM_FullFrame(benchmark::State& state) {
  House& h = TheHouse();
  std::vector<Collider*> found;
  found.reserve(64);
  RaycastHit hit;
  int i = 0;
  long long before = g_allocations.load();
  for (auto _ : state) {
    h.physics->FixedStep(0.02f);
    for (int r = 0; r < 10; ++r) benchmark::DoNotOptimize(Physics::Raycast(*h.world, h.NextRay(i + r), 10, LayerMask::All(), hit));
    for (int o = 0; o < 6; ++o) {
      found.clear();
      Vec3 c(-18 + static_cast<float>((i + o * 7) % 37), 1, 2.5f);
      if (o % 2) {
        benchmark::DoNotOptimize(Physics::OverlapBox(*h.world, c, {1.5f, 1, 1.5f}, LayerMask::All(), found));
      } else {
        benchmark::DoNotOptimize(Physics::OverlapSphere(*h.world, c, 3.0f, LayerMask::All(), found));
      }
    }
    benchmark::DoNotOptimize(h.player->Move(h.NextMove(i)));
    ++i;
  }
  state.counters["allocs/frame"] =
      static_cast<double>(g_allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
