// The game playing itself: the real binary with --autoplay, headless, from the splash through
// the menu's mode button to an exit, three seeds for each route in Practice with keys and mouse
// and one with touches only. The summary line must name the route it escaped by and the report
// must show the menu that follows an escape.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <tuple>
#include <vector>

#include "app/app_options.h"

namespace {

struct Outcome {
  std::string out;
  int status = -1;
};

Outcome House(const std::string& args, const std::string& tag) {
  const std::string dir = testing::TempDir() + "autoplay_" + tag;
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string cmd = std::string(HX_APP_PATH) + " --headless --settings " + dir + " " + args + " 2>/dev/null";
  Outcome r;
  if (FILE* p = popen(cmd.c_str(), "r")) {
    char buf[4096];
    while (fgets(buf, sizeof buf, p)) r.out += buf;
    const int st = pclose(p);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  }
  return r;
}

std::string Line(const std::string& out, const std::string& prefix) {
  const size_t at = out.find(prefix);
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

class AutoplayEscapes : public ::testing::TestWithParam<std::tuple<const char*, int, bool>> {};

TEST_P(AutoplayEscapes, FromTheSplashToTheMenuByTheRoute) {
  const auto [route, seed, touch] = GetParam();
  const Outcome r = House(std::string("--autoplay ") + route + " --mode Practice --seed " + std::to_string(seed) +
                              (touch ? " --mobile" : "") + " --report",
                          std::string(route) + std::to_string(seed) + (touch ? "t" : ""));
  const std::string summary = Line(r.out, "autoplay:");
  EXPECT_NE(summary.find("mode=Practice result=escaped by=" + std::string(route)), std::string::npos) << r.out;
  EXPECT_NE(summary.find("scene=MainMenu"), std::string::npos) << r.out;
  // Touch play counts its fingers; keys-and-mouse play puts none down.
  EXPECT_EQ(summary.find("touches=") != std::string::npos, touch) << summary;
  if (touch) {
    EXPECT_EQ(summary.find("touches=0 "), std::string::npos) << summary;
  }
  EXPECT_NE(Line(r.out, "{").find("\"scene\":\"MainMenu\""), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 0) << r.out;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<const char*, int, bool>>& p) {
  std::string n = std::string(std::get<0>(p.param)) + "_" + std::to_string(std::get<1>(p.param)) +
                  (std::get<2>(p.param) ? "_touch" : "");
  for (char& c : n) c = c == '-' ? '_' : c;
  return n;
}

INSTANTIATE_TEST_SUITE_P(Practice, AutoplayEscapes,
                         ::testing::Combine(::testing::Values("main-door", "garage"), ::testing::Values(11, 23, 37),
                                            ::testing::Values(false)),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(PracticeTouch, AutoplayEscapes,
                         ::testing::Combine(::testing::Values("main-door", "garage"), ::testing::Values(11),
                                            ::testing::Values(true)),
                         CaseName);

int Count(const std::string& summary, const std::string& key) {
  const size_t at = summary.find(" " + key + "=");
  return at == std::string::npos ? -1 : std::stoi(summary.substr(at + key.size() + 2));
}

// Against the enemy, over two Easy games: the player wins at least one, knocks the enemy out
// with the shotgun, goes round where it hears it, breaks off to hide and shuts doors behind.
TEST(AutoplayCareful, EasyGamesWonWithTheShotgunAndHiding) {
  int escaped = 0, knockouts = 0, detours = 0, evasions = 0, doors = 0;
  for (int seed : {16, 18}) {
    const Outcome r = House("--autoplay any --mode Easy --seed " + std::to_string(seed), "easy" + std::to_string(seed));
    const std::string summary = Line(r.out, "autoplay:");
    ASSERT_NE(summary.find("mode=Easy result="), std::string::npos) << r.out;
    escaped += summary.find("result=escaped") != std::string::npos && r.status == 0;
    knockouts += Count(summary, "knockouts");
    detours += Count(summary, "detours");
    evasions += Count(summary, "evasions");
    doors += Count(summary, "doors_shut");
  }
  EXPECT_GE(escaped, 1);
  EXPECT_GE(knockouts, 1);
  EXPECT_GE(detours, 1);
  EXPECT_GE(evasions, 1);
  EXPECT_GE(doors, 1);
}

// Where there is no level to play it says so and fails, rather than claiming an escape.
TEST(AutoplayEscapes, NoLevelIsAFailureWithAReason) {
  const Outcome r = House("--autoplay any --scene Demo", "demo");
  const std::string summary = Line(r.out, "autoplay:");
  EXPECT_NE(summary.find("result=failed"), std::string::npos) << r.out;
  EXPECT_NE(summary.find("not in the level but in Demo"), std::string::npos) << r.out;
  EXPECT_EQ(r.status, 3);
}

TEST(AutoplayOptions, RouteIsChecked) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // empty: accepted
  };
  const Case cases[] = {
      {{"--headless", "--autoplay", "garage"}, ""},
      {{"--headless", "--autoplay", "any", "--mode", "Hard"}, ""},
      {{"--headless", "--autoplay", "door"}, "--autoplay must be main-door, garage or any"},
      {{"--headless", "--autoplay"}, "--autoplay needs a value"},
      {{"--autoplay", "main-door"}, ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "house-escape");
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    App::AppOptions o;
    std::string error;
    const bool ok = App::ParseOptions(static_cast<int>(argv.size()), argv.data(), o, error);
    EXPECT_EQ(ok, std::string(c.error).empty()) << c.args.back();
    EXPECT_EQ(error, c.error);
    if (ok) {
      const auto at = std::find(c.args.begin(), c.args.end(), "--autoplay");
      EXPECT_EQ(o.autoplay, *(at + 1));
    }
  }
}

}  // namespace
