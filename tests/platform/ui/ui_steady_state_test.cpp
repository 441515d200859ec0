// Steady state: once a UI has been drawn and its pointers seen, laying it out again and
// polling input allocate nothing (the frame loop runs these every frame).
#include <gtest/gtest.h>

#include "support/allocation_counter.h"

#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"

using namespace Platform;

TEST(UiSteadyStateTest, LayoutAndInputPollingDoNotAllocate) {
#if !defined(HX_COUNT_ALLOCATIONS)
  GTEST_SKIP() << "allocation counting needs the plain allocator";
#endif
  RegisterUiTypes(TypeRegistry::Global());
  World world(WorldOptions{});
  InputSystem& input = world.GetOrAddSystem<InputSystem>();
  // A finger holds the joystick and another drags; the mouse presses the slider.
  std::string error;
  ASSERT_TRUE(input.SetReplayText(R"({"frame": 0, "touch": {"id": 0, "began": [200, 200]}}
{"frame": 0, "touch": {"id": 1, "began": [900, 300]}}
{"frame": 1, "for": 200, "touch": {"id": 1, "drag": [1, 0]}}
{"frame": 0, "mouse": [1030, 505]}
{"frame": 1, "hold": "Mouse0", "for": 200, "mouseMove": [0.5, 0]}
)",
                                  "steady", error))
      << error;
  ASSERT_TRUE(world.LoadScene("UiDemo")) << world.LastError();
  UiSystem& ui = *world.GetSystem<UiSystem>();
  for (int i = 0; i < 20; ++i) world.Step(1.0f / 60);
  ASSERT_GT(ui.DrawList().vertices.size(), 100u);
  long before = g_allocations.load();
  for (int i = 0; i < 20; ++i) {
    input.PollInput();
    ui.LateUpdate(1.0f / 60);
  }
  EXPECT_EQ(g_allocations.load() - before, 0);
}
