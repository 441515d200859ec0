/*
 * Feeds command lines to ParseOptions and checks both sides of its limits: a refused line must
 * give a one-line error about the option, an accepted one must arrive in AppOptions exactly. Parse
 * builds the argv for all the tests here. The camera pose stays text in AppOptions, so its test
 * goes on to ParseCameraPose for the numbers.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/app_options.h"
#include "app/camera_placement.h"

using namespace App;

namespace {

// Takes args by value because argv needs writable strings that stay alive through the call.
bool Parse(std::vector<std::string> args, AppOptions& o, std::string& error) {
  // The program name fills argv[0]. It goes in before any pointer is taken, since inserting later
  // would move the strings and leave argv dangling.
  args.insert(args.begin(), "house-escape");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
}

TEST(AppOptionsTest, BadOptionsAreOneLineNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    const char* mustMention;
  };
  // Several values sit one past a limit: 2147483648 is the largest int plus one, and
  // 18446744073709551616 is 2^64. 4294967297 is 2^32 + 1, which would pass as 1 if it were cut to
  // 32 bits before the range check.
  const Case cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--scene", "--headless"}, "--scene needs a value"},
      {{"--frames", "ten"}, "--frames needs a number"},
      {{"--frames", "10x"}, "--frames needs a number"},
      {{"--frames", " 10"}, "--frames needs a number"},
      {{"--frames", "-1"}, "--frames needs a number"},
      {{"--frames", "99999999999999999999"}, "from 0 to 2147483647"},
      {{"--frames", "2147483648"}, "from 0 to 2147483647"},
      {{"--seed", "-1"}, "--seed needs a whole number"},
      {{"--seed", "18446744073709551616"}, "--seed needs a whole number"},
      {{"--seed", "0x10"}, "--seed needs a whole number"},
      {{"--memory-mb", "0"}, "--memory-mb needs a number of megabytes from 1"},
      {{"--memory-mb", "4294967297"}, "--memory-mb needs a number of megabytes from 1"},
      {{"--size", "1280x720junk"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "99999999999x720"}, "--size needs WIDTHxHEIGHT, each from 64 to 8192"},
      {{"--size", "100000x100000"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "1280"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "32x32"}, "--size needs WIDTHxHEIGHT"},
      {{"--size", "-1280x720"}, "--size needs WIDTHxHEIGHT"},
      {{"--scene", "../templates/Saw"}, "--scene takes a scene name"},
      {{"--scene", "scenes/01_Level"}, "--scene takes a scene name"},
      {{"--replay", HX_TEST_DIR}, "--replay needs a file, not the folder"},
      {{"--replay", "/dev/null"}, "--replay needs a file, not the folder or device"},
      {{"--mode", "Nightmare"}, "--mode must be"},
      {{"--camera", "1,2,3"}, "--camera needs X,Y,Z,YAW"},
      {{"--camera", "1,2,3,90x"}, "--camera needs X,Y,Z,YAW"},
      {{"--camera", "1,2,3,90,0,5"}, "--camera needs X,Y,Z,YAW"},
      {{"--camera", "1,,3,90"}, "--camera needs X,Y,Z,YAW"},
      {{"--camera", "nan,2,3,90"}, "--camera needs X,Y,Z,YAW"},
      {{"--camera", "1, 2,3,90"}, "--camera needs X,Y,Z,YAW"},
      {{"--map"}, "--map needs a value"},
      {{"--fullscreen"}, "unknown option --fullscreen"},
      // Control bytes in what was typed stay on the one line.
      {{"--full\nscreen"}, "unknown option --full\\x0ascreen"},
      {{"--frames", "1\n2"}, "not \"1\\x0a2\""},
  };
  for (const Case& c : cases) {
    std::string joined;
    for (auto& a : c.args) joined += a + " ";
    SCOPED_TRACE(joined);
    // Fresh for each case, so an earlier message cannot satisfy this one.
    AppOptions o;
    std::string error;
    EXPECT_FALSE(Parse(c.args, o, error));
    EXPECT_NE(error.find(c.mustMention), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(AppOptionsTest, GoodOptionsReadExactly) {
  AppOptions o;
  std::string error;
  // Sits on the edges of the ranges: the largest int for frames, the largest 64-bit seed, and
  // 8192x64 for both ends of the size range.
  ASSERT_TRUE(Parse({"--headless", "--frames", "2147483647", "--seed", "18446744073709551615", "--memory-mb", "1048576",
                     "--size", "8192x64", "--scene", "01_Level", "--replay", "walk.jsonl"},
                    o, error))
      << error;
  EXPECT_TRUE(o.headless);
  EXPECT_EQ(o.frames, 2147483647);
  EXPECT_EQ(o.seed, 18446744073709551615ull);
  EXPECT_EQ(o.memoryMb, 1048576);
  EXPECT_EQ(o.width, 8192);
  EXPECT_EQ(o.height, 64);
  EXPECT_EQ(o.scene, "01_Level");
  EXPECT_EQ(o.replayFile, "walk.jsonl");
}

TEST(AppOptionsTest, CameraPoseReadsFourOrFiveNumbers) {
  AppOptions o;
  std::string error;
  // 2e1 shows that exponents are read: z becomes 20.
  ASSERT_TRUE(Parse({"--camera", "-3.5,1.6,2e1,90,-12.5", "--map", "house.png"}, o, error)) << error;
  EXPECT_EQ(o.mapFile, "house.png");
  CameraPose pose;
  ASSERT_TRUE(ParseCameraPose(o.camera, pose));
  EXPECT_FLOAT_EQ(pose.position.x, -3.5f);
  EXPECT_FLOAT_EQ(pose.position.y, 1.6f);
  EXPECT_FLOAT_EQ(pose.position.z, 20.0f);
  EXPECT_FLOAT_EQ(pose.yaw, 90.0f);
  EXPECT_FLOAT_EQ(pose.pitch, -12.5f);
  // Reuses the pose whose pitch is -12.5 from the first parse, so a pitch of 0 below proves that a
  // missing fifth number is written as 0 and not just skipped.
  ASSERT_TRUE(ParseCameraPose("1,2,3,45", pose));
  EXPECT_FLOAT_EQ(pose.yaw, 45.0f);
  EXPECT_FLOAT_EQ(pose.pitch, 0.0f);  // left out: level
}

}  // namespace
