#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/render/texture_jobs.h"
#include "platform/render/texture_library.h"

namespace {

using namespace Platform;

Bitmap Made(const std::string& name) {
  Bitmap b;
  TextureLibrary::Generate(name, TextureLibrary::kSize, b);
  return b;
}

// Whatever way a texture comes out (built by a worker, taken while queued, never queued), it
// is the texture the library makes, and each comes out once.
TEST(TextureJobs, EveryWayOutGivesTheLibrarysPixelsOnce) {
  TextureJobs jobs;
  jobs.Start({"wood", "plaster", "brick", "wood", "no_such", ""});
  EXPECT_EQ(jobs.Pending(), 4u) << "a name once, the empty one never";

  Bitmap wood;
  ASSERT_TRUE(jobs.Take("wood", wood));
  EXPECT_EQ(wood.rgba, Made("wood").rgba);
  Bitmap tiles;
  ASSERT_TRUE(jobs.Take("tiles", tiles)) << "not queued: built on the spot";
  EXPECT_EQ(tiles.rgba, Made("tiles").rgba);
  Bitmap none;
  EXPECT_FALSE(jobs.Take("no_such", none));

  // The rest arrive through TakeFinished, each once.
  std::set<std::string> got;
  for (int i = 0; i < 500 && jobs.Pending() > 0; ++i) {
    jobs.TakeFinished([&](const std::string& name, Bitmap& pixels) {
      EXPECT_TRUE(got.insert(name).second) << name << " handed over twice";
      EXPECT_EQ(pixels.rgba, Made(name).rgba) << name;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_EQ(got, (std::set<std::string>{"plaster", "brick"}));
  EXPECT_EQ(jobs.Pending(), 0u);

  // Queued again after it was taken: built again.
  jobs.Start({"wood"});
  Bitmap again;
  ASSERT_TRUE(jobs.Take("wood", again));
  EXPECT_EQ(again.rgba, wood.rgba);
}

// A world closed while its textures are still being built waits for the workers; what was
// taken before is whole.
TEST(TextureJobs, ClosingWhileBuildingWaitsForTheWorkers) {
  for (int round = 0; round < 3; ++round) {
    Bitmap concrete;
    {
      TextureJobs jobs;
      jobs.Start(TextureLibrary::Names());
      ASSERT_TRUE(jobs.Take("concrete", concrete));
    }
    EXPECT_EQ(concrete.rgba, Made("concrete").rgba);
  }
}

}  // namespace
