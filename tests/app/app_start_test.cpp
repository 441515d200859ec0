/*
 * Runs the built game as a child process and judges it by exit status and printed text: 1 for
 * broken game data, 2 for bad options, 0 for a replay that reaches its end. RunGame collects the
 * output for the AppStart tests, whose fixture gives each test its own asset and settings folders.
 * The windowed test builds its own folder and command, because it needs a virtual display.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

struct GameRun {
  // Stays -1 if the pipe cannot be opened, and is set to -1 if the command is ended by a signal;
  // no real exit code is negative.
  int status = -1;
  std::string output;
};

GameRun RunGame(const std::string& args) {
  GameRun r;
  // The shell splits args into words, and 2>&1 brings error messages into the same pipe as normal
  // output.
  std::string cmd = std::string(HX_APP_PATH) + " " + args + " 2>&1";
  FILE* p = ::popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // Called after reading to the end, so the child cannot block on a full pipe while pclose waits
  // for it.
  int st = ::pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class AppStart : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name keep tests that run at the same time out of each other's folders.
    dir = fs::temp_directory_path() / ("hx-start-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "assets" / "input");
    fs::create_directories(dir / "assets" / "sounds");
    fs::create_directories(dir / "settings");
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Args(const std::string& more) const {
    return "--headless --frames 1 --assets " + (dir / "assets").string() + " --settings " + (dir / "settings").string() +
           " " + more;
  }
  fs::path dir;
};

TEST_F(AppStart, BrokenGameDataStopsTheStartWithItsFile) {
  struct Case {
    const char* file;
    const char* text;
    const char* mustMention;
  };
  // 1e39 is a valid double but beyond the largest float, about 3.4e38.
  const Case cases[] = {
      {"input/axes.json", "{\"axes\": [{\"name\": \"Horizontal\", \"positive\": \"Rightt\"}]}", "axes.json"},
      {"input/axes.json", "{\"axes\": [{\"name\": \"H\", \"positive\": \"D\", \"gravity\": 1e39}]}", "gravity"},
      {"sounds/door.json", "{\"clips\": 5}", "door.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Clears the previous case's file; a broken axes.json left behind could stop the start before
    // door.json is judged.
    fs::remove_all(dir / "assets" / "input" / "axes.json");
    fs::remove_all(dir / "assets" / "sounds" / "door.json");
    { std::ofstream(dir / "assets" / c.file) << c.text; }
    GameRun r = RunGame(Args("--scene Demo"));
    EXPECT_EQ(r.status, 1) << r.output;
    EXPECT_NE(r.output.find("cannot start"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(c.mustMention), std::string::npos) << r.output;
  }
}

TEST_F(AppStart, BadOptionsExitWithStatusTwoAndOneLine) {
  for (const std::string& bad : {std::string("--size 1280x720junk"), std::string("--frames 1e9"),
                                 "--replay " + dir.string(), std::string("--scene ../templates/Saw")}) {
    SCOPED_TRACE(bad);
    // Goes without Args, so nothing limits the frames: the run must end because the option is
    // refused.
    GameRun r = RunGame(bad);
    EXPECT_EQ(r.status, 2) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
  }
}

}  // namespace

namespace {

// In a window a replay ends where it ends headless, so a scripted screenshot run finishes.
TEST(WindowedReplay, EndsAtItsLastFrameAndTakesTheShotThere) {
  // The shell returns nonzero when xvfb-run is not found.
  if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "xvfb-run is not installed";
  const fs::path dir = fs::temp_directory_path() / ("hx-windowed-replay-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "settings");
  // Frames count from 0, so the last entry, 29, makes the 30 frames expected below. The command
  // has no --frames, which leaves the replay to end the run.
  std::ofstream(dir / "walk.jsonl") << "{\"frame\": 5, \"hold\": \"W\", \"for\": 10}\n{\"frame\": 29}\n";
  const fs::path shot = dir / "shot.png";
  const GameRun r = [&] {
    GameRun run;
    // If the replay never ends, timeout stops it after 120 seconds and returns 124, which fails
    // the status check.
    const std::string cmd = "timeout 120 xvfb-run -a -s '-screen 0 640x360x24' " + std::string(HX_APP_PATH) +
                            " --size 640x360 --quality 'Very Low' --scene 01_Level --settings " +
                            (dir / "settings").string() + " --replay " + (dir / "walk.jsonl").string() +
                            " --screenshot " + shot.string() + " 2>&1";
    FILE* p = ::popen(cmd.c_str(), "r");
    if (!p) return run;
    char buf[4096];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) run.output.append(buf, n);
    const int st = ::pclose(p);
    run.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return run;
  }();
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("windowed: scene=01_Level frames=30 "), std::string::npos) << r.output;
  // file_size throws on a missing file, so a missing shot counts as 0 bytes and fails here with
  // the output shown.
  EXPECT_GT(fs::exists(shot) ? fs::file_size(shot) : 0, 1000u) << r.output;
  fs::remove_all(dir);
}

}  // namespace
