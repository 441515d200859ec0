/*
 * Checks that random draws stay in their bounds and repeat for a seed, and that log lines reach
 * both a callback and a file. The fixed seeds make each run draw the same numbers, so the checks
 * on spread do not fail by chance. The log is set up through static calls, not an object, so its
 * test has to undo its own settings.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "platform/core/log.h"
#include "platform/core/random.h"

using namespace Platform;

namespace {

TEST(RandomDraws, IntegerExcludesTheUpperBoundAndFloatStaysInside) {
  Random r;
  r.Seed(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(0, 3);
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 3);
    seen.insert(v);
  }
  EXPECT_EQ(seen.size(), 3u);
  EXPECT_EQ(r.Range(5, 5), 5);  // empty range
  EXPECT_EQ(r.Range(5, 6), 5);
  float lo = 1, hi = 0;
  for (int i = 0; i < 20000; ++i) {
    float f = r.Range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    lo = std::min(lo, f);
    hi = std::max(hi, f);
  }
  EXPECT_LT(lo, 0.001f);
  EXPECT_GT(hi, 0.999f);
}

TEST(RandomDraws, SameSeedSameSequence) {
  Random a, b;
  a.Seed(9);
  b.Seed(9);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

TEST(DebugLog, LinesReachTheSinkAndTheFile) {
  std::vector<std::string> lines;
  Log::SetSink([&](const std::string& l) { lines.push_back(l); });
  std::string path = testing::TempDir() + "hx-log-test-" + std::to_string(::getpid()) + ".txt";
  std::remove(path.c_str());
  Log::SetFile(path);
  Log::Write("Restart Called");
  Log::Error("broken");
  Log::SetFile("");
  // The sink holds lines by reference and must be gone before that vector is destroyed.
  Log::SetSink(nullptr);
  EXPECT_EQ(lines, (std::vector<std::string>{"Restart Called", "error: broken"}));
  std::ifstream in(path);
  std::string all((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(all, "Restart Called\nerror: broken\n");
}

}  // namespace
