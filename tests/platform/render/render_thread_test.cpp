// The render thread: jobs in order on one thread of its own, its context bound there first and
// let go last, and a failing job reported to the waiting caller without ending the thread.
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/render/render_thread.h"

namespace {

using Platform::RenderThread;

TEST(RenderThreadTest, RunsJobsInOrderBetweenBindAndUnbind) {
  std::vector<int> order;  // touched only on the thread, read after it ended
  std::thread::id bound, ran, unbound;
  const std::thread::id here = std::this_thread::get_id();
  {
    RenderThread t([&] { bound = std::this_thread::get_id(); order.push_back(0); },
                   [&] { unbound = std::this_thread::get_id(); order.push_back(-1); });
    for (int i = 1; i <= 50; ++i) t.Post([&order, i] { order.push_back(i); });
    t.Run([&] { ran = std::this_thread::get_id(); });
    EXPECT_EQ(order.size(), 51u) << "Run must wait for every job posted before it";
    // Posted and not waited for: the thread still runs them before it lets go.
    for (int i = 51; i <= 60; ++i) t.Post([&order, i] { order.push_back(i); });
  }
  ASSERT_EQ(order.size(), 62u);
  for (int i = 0; i <= 60; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
  EXPECT_EQ(order.back(), -1);
  EXPECT_NE(bound, here);
  EXPECT_EQ(ran, bound);
  EXPECT_EQ(unbound, bound);
}

TEST(RenderThreadTest, AFailedJobIsReportedOnceAndTheThreadGoesOn) {
  RenderThread t(nullptr, nullptr);
  std::atomic<int> after{0};
  t.Post([] { throw std::runtime_error("lost the context"); });
  t.Post([&] { ++after; });
  EXPECT_THROW(t.Wait(), std::runtime_error);
  EXPECT_EQ(after.load(), 1) << "the jobs after a failed one still run";
  EXPECT_NO_THROW(t.Wait());
  t.Run([&] { ++after; });
  EXPECT_EQ(after.load(), 2);
}

}  // namespace
