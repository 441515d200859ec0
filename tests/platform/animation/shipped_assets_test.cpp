/*
 * Loads the real controllers, timelines and particle files from the default asset root, then
 * checks that two controllers still have the parameters and event that game code refers to by
 * name. Each file name is cut down to the asset name the loaders expect, and a LoadError becomes a
 * test failure.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "animation_fixture.h"
#include "platform/animation/animation_data.h"
#include "platform/animation/particle_system.h"
#include "platform/core/asset_database.h"
#include "platform/core/load_error.h"

using namespace Platform;

namespace {

bool EndsWith(const std::string& s, const std::string& tail) {
  // The length test comes first because the unsigned subtraction would wrap for a name shorter
  // than the tail.
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Expects a file that EndsWith has already accepted: "enemy.controller.json" becomes "enemy".
std::string Stem(const std::string& file, const std::string& tail) { return file.substr(0, file.size() - tail.size()); }

// Every data file the game ships must load, so a typo fails here rather than in a level.
TEST(ShippedAnimationAssets, EveryFileLoads) {
  AnimTest::RegisterTestTypes();
  World world;
  std::string root = world.Assets().Root();
  int files = 0;
  for (auto& entry : std::filesystem::directory_iterator(root + "/animations")) {
    std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    try {
      // Clip files need just the right ending here; a name with none of the three endings fails.
      if (EndsWith(file, ".controller.json")) AnimationData::LoadController(world.Assets(), Stem(file, ".controller.json"));
      else if (EndsWith(file, ".timeline.json")) AnimationData::LoadTimeline(world.Assets(), Stem(file, ".timeline.json"));
      else if (!EndsWith(file, ".clip.json")) ADD_FAILURE() << "not an animation data file";
      ++files;
    } catch (const LoadError& e) {
      // Caught per file and recorded as non-fatal, so one run lists every broken file.
      ADD_FAILURE() << e.what();
    }
  }
  for (auto& entry : std::filesystem::directory_iterator(root + "/particles")) {
    std::string file = entry.path().filename().string();
    SCOPED_TRACE(file);
    try {
      // Fatal, unlike the check above: a foreign name ends the test before Stem cuts it.
      ASSERT_TRUE(EndsWith(file, ".particle.json"));
      ParticleFiles::Load(world, Stem(file, ".particle.json"));
      ++files;
    } catch (const LoadError& e) {
      ADD_FAILURE() << e.what();
    }
  }
  // Keeps the test from passing on empty folders.
  EXPECT_GT(files, 0);
}

TEST(ShippedAnimationAssets, ControllersOfferWhatTheGameSetsAndCalls) {
  AssetDatabase assets(AssetDatabase::DefaultRoot());
  auto enemy = AnimationData::LoadController(assets, "enemy");
  for (const char* p : {"isWalk", "isJog", "isAttack"}) {
    int i = enemy->FindParameter(p);
    // A negative index means the parameter does not exist, so it has to be ruled out before the
    // cast to size_t.
    ASSERT_GE(i, 0) << p;
    EXPECT_EQ(enemy->parameters[static_cast<size_t>(i)].kind, ParameterKind::Bool) << p;
  }
  auto shotgun = AnimationData::LoadController(assets, "shotgun");
  int fire = shotgun->FindParameter("isFire");
  ASSERT_GE(fire, 0);
  EXPECT_EQ(shotgun->parameters[static_cast<size_t>(fire)].kind, ParameterKind::Trigger);
  bool flash = false;
  for (auto& clip : shotgun->clips)
    for (auto& ev : clip.events) flash = flash || (ev.targetType == "Shotgun_Flash" && ev.function == "_Play_Particle_Effect");
  EXPECT_TRUE(flash);
}

}  // namespace
