// Navigation costs: baking a house-sized floor plan, and the per-frame agent update (walking
// agents, and a chasing agent that asks for a new path every frame).
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"

using namespace Platform;

namespace {

// A 24 x 16 m house: 4 x 3 rooms with a doorway in every inner wall and a few pieces of
// furniture in each room.
NavGeometry House() {
  NavGeometry g;
  const int cols = 4, rows = 3;
  const float w = 6, d = 16.0f / rows, h = 1.25f, t = 0.1f;
  g.AddBox({cols * w / 2, -0.1f, rows * d / 2}, {cols * w / 2, 0.1f, rows * d / 2}, NavArea::Walkable);
  g.AddBox({cols * w / 2, h, -t}, {cols * w / 2 + t, h, t}, NavArea::Obstacle);
  g.AddBox({cols * w / 2, h, rows * d + t}, {cols * w / 2 + t, h, t}, NavArea::Obstacle);
  g.AddBox({-t, h, rows * d / 2}, {t, h, rows * d / 2 + t}, NavArea::Obstacle);
  g.AddBox({cols * w + t, h, rows * d / 2}, {t, h, rows * d / 2 + t}, NavArea::Obstacle);
  for (int c = 1; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      // Wall along z at x = c*w with a 1.4 m doorway in its middle.
      float z0 = r * d, x = c * w, seg = (d - 1.4f) / 2;
      g.AddBox({x, h, z0 + seg / 2}, {t, h, seg / 2}, NavArea::Obstacle);
      g.AddBox({x, h, z0 + d - seg / 2}, {t, h, seg / 2}, NavArea::Obstacle);
    }
  for (int r = 1; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      float x0 = c * w, z = r * d, seg = (w - 1.4f) / 2;
      g.AddBox({x0 + seg / 2, h, z}, {seg / 2, h, t}, NavArea::Obstacle);
      g.AddBox({x0 + w - seg / 2, h, z}, {seg / 2, h, t}, NavArea::Obstacle);
    }
  for (int c = 0; c < cols; ++c)
    for (int r = 0; r < rows; ++r) {
      float x0 = c * w, z0 = r * d;
      g.AddBox({x0 + 1.2f, 0.4f, z0 + 1.2f}, {0.6f, 0.4f, 0.5f}, NavArea::Obstacle);     // table
      g.AddBox({x0 + w - 0.6f, 1.0f, z0 + 1.0f}, {0.3f, 1.0f, 0.8f}, NavArea::Obstacle);  // cupboard
      g.AddBox({x0 + 1.5f, 0.25f, z0 + d - 0.7f}, {0.9f, 0.25f, 0.4f}, NavArea::Obstacle);  // bed
    }
  return g;
}

void BM_BakeHouse(benchmark::State& state) {
  NavGeometry g = House();
  NavBakeSettings s;
  s.cellSize = static_cast<float>(state.range(0)) / 100.0f;
  int polys = 0;
  for (auto _ : state) {
    std::string error;
    auto mesh = NavMesh::Bake(g, s, error);
    if (!mesh) state.SkipWithError(error.c_str());
    polys = mesh ? mesh->PolygonCount() : 0;
    benchmark::DoNotOptimize(mesh.get());
  }
  state.counters["triangles"] = static_cast<double>(g.TriangleCount());
  state.counters["polygons"] = polys;
  state.SetLabel("cell size " + std::to_string(state.range(0)) + " cm");
}
BENCHMARK(BM_BakeHouse)->Arg(20)->Arg(10)->Unit(benchmark::kMillisecond);

// Far-apart points (room centres and doorway sides) the walkers go between, room to room.
const Vec3 kPoints[] = {{2, 0, 2.5f}, {21, 0, 13}, {20, 0, 2.5f}, {3, 0, 13}, {12.5f, 0, 8}, {9, 0, 3}};

struct Walkers {
  World world;
  NavigationSystem* nav = nullptr;
  std::vector<NavAgent*> agents;
  std::vector<int> next;

  explicit Walkers(int count) {
    nav = &world.GetOrAddSystem<NavigationSystem>();
    nav->BakeFrom(House(), {});
    for (int i = 0; i < count; ++i) {
      Entity* e = world.GetScene().CreateEntity("walker");
      e->GetTransform().SetPosition(kPoints[i % 6]);
      agents.push_back(e->AddComponent<NavAgent>());
      next.push_back((i + 1) % 6);
    }
  }
  int sent = 0;
  void SendOnArrival() {
    for (size_t i = 0; i < agents.size(); ++i) {
      NavAgent* a = agents[i];
      if (!a->PathPending() && a->RemainingDistance() <= a->StoppingDistance() &&
          (!a->HasPath() || a->Velocity().SqrLength() == 0)) {
        a->SetDestination(kPoints[next[i]]);
        ++sent;
        next[i] = (next[i] + 1) % 6;
      }
    }
  }
};

void BM_AgentsWalking(benchmark::State& state) {
  Walkers w(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    w.SendOnArrival();
    w.nav->LateUpdate(1.0f / 60);
  }
  state.counters["agents"] = static_cast<double>(state.range(0));
  // Trips walked (each several seconds of game time), to show the agents really move.
  state.counters["trips"] = w.sent;
}
BENCHMARK(BM_AgentsWalking)->Arg(1)->Arg(8)->Unit(benchmark::kMicrosecond);

// The chase: a new destination (the player's position) every frame.
void BM_AgentChasing(benchmark::State& state) {
  Walkers w(1);
  NavAgent* a = w.agents[0];
  int frame = 0, withPath = 0;
  for (auto _ : state) {
    // The quarry circles in the far room.
    float t = static_cast<float>(frame++) * 0.02f;
    a->SetDestination({20 + 1.5f * std::sin(t), 0, 13 + 1.0f * std::cos(t)});
    w.nav->LateUpdate(1.0f / 60);
    withPath += a->HasPath() ? 1 : 0;
    if (a->RemainingDistance() < 1.0f) a->Warp(kPoints[0]);
  }
  state.counters["with_path"] = static_cast<double>(withPath) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_AgentChasing)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  Platform::Log::SetEchoToStderr(false);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
