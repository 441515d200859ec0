// UI and input costs per frame: laying out and drawing a screen of widgets and labels, the
// UI's frame with and without a change, hit-testing a pointer, and feeding a frame of input
// from a script.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"

namespace {

using namespace Platform;

// A canvas with `n` panels, each an image and a two-style label.
std::string Screenful(int n) {
  std::string s = R"({"scene": "Bench", "entities": [{"id": 1, "name": "Canvas", "components": [{"type": "Canvas"}]})";
  for (int i = 0; i < n; ++i) {
    int id = 2 + i * 2;
    float x = static_cast<float>((i % 10) * 120 + 20), y = static_cast<float>((i / 10) * 60 + 20);
    s += ",{\"id\": " + std::to_string(id) + ", \"name\": \"P\", \"parent\": 1, \"components\": [{\"type\": \"RectTransform\", \"fields\": {\"anchorMin\": [0, 0], \"anchorMax\": [0, 0], \"pivot\": [0, 0], \"anchoredPosition\": [" +
         std::to_string(x) + ", " + std::to_string(y) +
         "], \"sizeDelta\": [110, 50]}}, {\"type\": \"Image\", \"fields\": {\"sprite\": \"rounded_panel\", \"sliced\": true}}]}";
    s += ",{\"id\": " + std::to_string(id + 1) +
         ", \"name\": \"L\", \"parent\": " + std::to_string(id) +
         ", \"components\": [{\"type\": \"RectTransform\", \"fields\": {\"anchorMin\": [0, 0], \"anchorMax\": [1, 1], \"sizeDelta\": [0, 0]}}, {\"type\": \"TextLabel\", \"fields\": {\"text\": \"Item <b>" +
         std::to_string(i) + "</b>\", \"fontSize\": 18, \"alignment\": \"MiddleCenter\"}}]}";
  }
  return s + "]}";
}

void BM_UiLayoutAndDraw(benchmark::State& state) {
  RegisterUiTypes(TypeRegistry::Global());
  World world;
  if (!world.LoadSceneFromText(Screenful(static_cast<int>(state.range(0))), "bench")) {
    state.SkipWithError(world.LastError().c_str());
    return;
  }
  UiSystem& ui = *world.GetSystem<UiSystem>();
  ui.Layout();
  for (auto _ : state) {
    ui.Layout();
    benchmark::DoNotOptimize(ui.DrawList().vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(ui.DrawList().vertices.size());
}
BENCHMARK(BM_UiLayoutAndDraw)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

// The UI's share of a frame (its LateUpdate) for 100 panels: arg 0 nothing changes (the last
// layout stays), arg 1 one label's text changes every frame (a full layout each time).
void BM_UiFrame(benchmark::State& state) {
  RegisterUiTypes(TypeRegistry::Global());
  World world;
  if (!world.LoadSceneFromText(Screenful(100), "bench")) {
    state.SkipWithError(world.LastError().c_str());
    return;
  }
  UiSystem& ui = *world.GetSystem<UiSystem>();
  TextLabel* label = world.GetScene().FindByName("L")->GetComponent<TextLabel>();
  ui.LateUpdate(1.0f / 60);
  const int before = ui.LayoutCount();
  int frame = 0;
  for (auto _ : state) {
    if (state.range(0)) label->SetText((++frame & 1) ? "Item <b>a</b>" : "Item <b>b</b>");
    ui.LateUpdate(1.0f / 60);
    benchmark::DoNotOptimize(ui.DrawList().vertices.data());
  }
  state.counters["layouts"] = ui.LayoutCount() - before;
}
BENCHMARK(BM_UiFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_UiRaycast(benchmark::State& state) {
  RegisterUiTypes(TypeRegistry::Global());
  World world;
  world.LoadSceneFromText(Screenful(100), "bench");
  UiSystem& ui = *world.GetSystem<UiSystem>();
  ui.Layout();
  float x = 0;
  for (auto _ : state) {
    x = x > 1200 ? 0 : x + 7;
    benchmark::DoNotOptimize(ui.Raycast({x, 300}));
  }
}
BENCHMARK(BM_UiRaycast);

void BM_InputReplayFrame(benchmark::State& state) {
  World world;
  InputSystem& input = world.GetOrAddSystem<InputSystem>();
  std::string error;
  input.SetReplayText(R"({"frame": 0, "for": 100000000, "hold": "W", "mouseDelta": [3, 1]})" "\n"
                      R"({"frame": 0, "touch": {"id": 0, "began": [900, 300]}})" "\n",
                      "bench", error);
  for (auto _ : state) {
    input.PollInput();
    benchmark::DoNotOptimize(input.Axes().Value("Vertical"));
  }
}
BENCHMARK(BM_InputReplayFrame);

}  // namespace
BENCHMARK_MAIN();
