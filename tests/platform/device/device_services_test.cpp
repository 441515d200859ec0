/*
 * Exercises the device layer: network reachability, memory size, safe area, quality levels and
 * application control. Code that reads system files is pointed at fake trees built in a temporary
 * directory, while the option parsers get literal strings. Overrides are set on a local Device and
 * read back through the ordinary queries. For network, memory and safe area the tests also show
 * that clearing the override brings back the value underneath, so the order of calls within those
 * tests matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/device/network.h"
#include "platform/device/safe_area_option.h"
#include "platform/device/system_info.h"

namespace {

namespace fs = std::filesystem;
using namespace Platform;

// Owns a directory for the length of a scope. The process id in the name keeps test programs
// running side by side apart, but two live objects with the same tag in one process would share
// and delete the same directory.
struct TempDir {
  fs::path path;
  explicit TempDir(const std::string& tag)
      : path(fs::temp_directory_path() / ("hx_dev_" + tag + "_" + std::to_string(getpid()))) {
    // Clears what a crashed run may have left under a reused process id, so old files can't mix
    // with the new ones.
    fs::remove_all(path);
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  void Write(const std::string& rel, const std::string& text) const {
    fs::create_directories((path / rel).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the text is in the file
    // before the code under test reads it. A second write to the same name replaces the content.
    std::ofstream(path / rel) << text;
  }
};

struct FakeInterface {
  const char* name;
  const char* operstate;
  const char* carrier;  // nullptr: no carrier file (as for a link that is down)
};

TEST(Network, ClassifiesInterfacesFromSysfs) {
  struct Case {
    const char* label;
    std::vector<FakeInterface> interfaces;
    NetworkReachability expected;
  };
  // The state word alone doesn't decide: "up" with carrier 0 is no connection, while "unknown"
  // with carrier 1 counts for tun0 but not for lo. With wwan0 and wlp2s0 both up, the local
  // network is reported.
  const Case cases[] = {
      {"only loopback", {{"lo", "unknown", "1"}}, NetworkReachability::NotReachable},
      {"ethernet up", {{"lo", "unknown", "1"}, {"eth0", "up", "1"}}, NetworkReachability::ViaLocalAreaNetwork},
      {"ethernet down", {{"eth0", "down", nullptr}}, NetworkReachability::NotReachable},
      {"up without carrier", {{"enp3s0", "up", "0"}}, NetworkReachability::NotReachable},
      {"wifi", {{"wlan0", "up", "1"}}, NetworkReachability::ViaLocalAreaNetwork},
      {"mobile broadband", {{"wwan0", "up", "1"}}, NetworkReachability::ViaCarrierDataNetwork},
      {"local wins over carrier", {{"wwan0", "up", "1"}, {"wlp2s0", "up", "1"}},
       NetworkReachability::ViaLocalAreaNetwork},
      {"tunnel reporting unknown", {{"tun0", "unknown", "1"}}, NetworkReachability::ViaLocalAreaNetwork},
      {"empty", {}, NetworkReachability::NotReachable},
  };
  for (const auto& c : cases) {
    // Built inside the loop so each case starts empty; otherwise eth0 from one case would still be
    // there in the next.
    TempDir dir("net");
    for (const auto& i : c.interfaces) {
      dir.Write(std::string(i.name) + "/operstate", std::string(i.operstate) + "\n");
      if (i.carrier) dir.Write(std::string(i.name) + "/carrier", std::string(i.carrier) + "\n");
      else fs::create_directories(dir.path / i.name);
    }
    EXPECT_EQ(Network::ReadFromSysfs(dir.path.string()), c.expected) << c.label;
  }
  // A directory that can't be read gives the same answer as one without interfaces, not an error.
  EXPECT_EQ(Network::ReadFromSysfs("/nonexistent/hx"), NetworkReachability::NotReachable);
}

TEST(Network, OptionOverridesTheOperatingSystem) {
  Device device;
  EXPECT_TRUE(Network::ApplyOption(device, "none"));
  EXPECT_EQ(Network::Reachability(device), NetworkReachability::NotReachable);
  EXPECT_TRUE(Network::ApplyOption(device, "carrier"));
  EXPECT_EQ(Network::Reachability(device), NetworkReachability::ViaCarrierDataNetwork);
  EXPECT_TRUE(Network::ApplyOption(device, "local"));
  EXPECT_EQ(Network::Reachability(device), NetworkReachability::ViaLocalAreaNetwork);
  // An unknown word is refused and must leave the earlier "local" in force, which the next line
  // checks.
  EXPECT_FALSE(Network::ApplyOption(device, "wifi"));
  EXPECT_EQ(Network::Reachability(device), NetworkReachability::ViaLocalAreaNetwork);
  EXPECT_TRUE(Network::ApplyOption(device, "auto"));
  EXPECT_FALSE(device.NetworkOverride().has_value());
  // Without an override the answer must equal a direct read of the live tree, so the test holds
  // whatever network the machine has.
  EXPECT_EQ(Network::Reachability(device), Network::ReadFromSysfs("/sys/class/net"));
}

TEST(SystemInfo, MemoryFromMeminfoAndOverride) {
  TempDir dir("mem");
  // MemTotal is deliberately not the first line, so it has to be found by its key. 3073024 kB /
  // 1024 = 3001 MB exactly.
  dir.Write("meminfo", "MemFree:  1000 kB\nMemTotal:       3073024 kB\nBuffers: 5 kB\n");
  EXPECT_EQ(SystemInfo::ReadMeminfoMb((dir.path / "meminfo").string()), 3001);
  dir.Write("bad", "nothing here\n");
  // Text without the key and a missing file both give -1, which can't be mistaken for a real size.
  EXPECT_EQ(SystemInfo::ReadMeminfoMb((dir.path / "bad").string()), -1);
  EXPECT_EQ(SystemInfo::ReadMeminfoMb((dir.path / "missing").string()), -1);

  Device device;
  EXPECT_GT(SystemInfo::MemoryMb(device), 0);
  device.SetMemoryOverrideMb(3000);
  EXPECT_EQ(SystemInfo::MemoryMb(device), 3000);
  // Zero means no override, so it can't be used to simulate a device without memory.
  device.SetMemoryOverrideMb(0);
  EXPECT_EQ(SystemInfo::MemoryMb(device), SystemInfo::MeasuredMemoryMb());
}

TEST(SafeAreaOption, ParsesFourNumbersOrRefuses) {
  struct Case {
    const char* text;
    bool ok;
    ScreenRect rect;
  };
  // Spaces after commas and fractions are accepted. Three or five numbers, a zero width and a
  // negative x are refused. The nan case matters because a comparison such as width <= 0 is false
  // for it and would let it through.
  const Case cases[] = {
      {"0,0,1280,720", true, {0, 0, 1280, 720}},
      {"88, 0, 1104.5, 690", true, {88, 0, 1104.5f, 690}},
      {"1,2,3", false, {}},
      {"1,2,3,4,5", false, {}},
      {"0,0,0,720", false, {}},
      {"-5,0,100,100", false, {}},
      {"a,b,c,d", false, {}},
      {"0,0,nan,720", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    // The sevens expose partial writes: if "1,2,3" were stored as it was parsed, the result would
    // be {1, 2, 3, 7} instead of the untouched rectangle.
    ScreenRect r{7, 7, 7, 7};
    EXPECT_EQ(SafeAreaOption::Parse(c.text, r), c.ok) << c.text;
    if (c.ok) EXPECT_EQ(r, c.rect) << c.text;
    else EXPECT_EQ(r, (ScreenRect{7, 7, 7, 7})) << c.text;
  }
}

TEST(SafeAreaOption, ApplySetsAndClearsTheScreenOverride) {
  Device device;
  device.SetScreenSize(1280, 720);
  ASSERT_TRUE(SafeAreaOption::Apply(device, "100,0,1080,700"));
  EXPECT_EQ(device.SafeArea(), (ScreenRect{100, 0, 1080, 700}));
  // Refused text keeps the rectangle applied before it rather than falling back to the full
  // screen.
  EXPECT_FALSE(SafeAreaOption::Apply(device, "oops"));
  EXPECT_EQ(device.SafeArea(), (ScreenRect{100, 0, 1080, 700}));
  // Parse refuses empty text, but Apply takes it as the request to clear, after which the safe
  // area is the whole screen again.
  ASSERT_TRUE(SafeAreaOption::Apply(device, ""));
  EXPECT_EQ(device.SafeArea(), (ScreenRect{0, 0, 1280, 720}));
}

TEST(QualityLevels, LowestFirstAndChangeTogether) {
  const auto names = Device::QualityNames();
  ASSERT_EQ(names, (std::vector<std::string>{"Very Low", "Low", "Medium", "High", "Very High", "Ultra"}));
  const auto& levels = Device::QualityLevels();
  // Comparing neighbours is enough to prove the whole list never decreases; equal values are
  // allowed.
  for (size_t i = 1; i < levels.size(); ++i) {
    EXPECT_GE(levels[i].renderScale, levels[i - 1].renderScale) << levels[i].name;
    EXPECT_GE(levels[i].antiAliasing, levels[i - 1].antiAliasing) << levels[i].name;
    EXPECT_GE(levels[i].shadowMapSize, levels[i - 1].shadowMapSize) << levels[i].name;
  }
  EXPECT_FALSE(levels.front().shadows);
  EXPECT_TRUE(levels.back().shadows);

  Device device;
  device.SetQualityLevel(0, true);
  EXPECT_EQ(device.QualityLevelIndex(), 0);
  EXPECT_EQ(device.Quality().name, "Very Low");
  // Indices are clamped, not refused: 99 lands on the last level and -3 on the first.
  device.SetQualityLevel(99, true);
  EXPECT_EQ(device.QualityLevelIndex(), static_cast<int>(levels.size()) - 1);
  device.SetQualityLevel(-3, true);
  EXPECT_EQ(device.QualityLevelIndex(), 0);
  // Options out of range are clamped the same way.
  DeviceOptions o;
  o.qualityLevel = 42;
  EXPECT_EQ(Device(o).QualityLevelIndex(), static_cast<int>(levels.size()) - 1);
}

TEST(QualityLevels, CheapChangeDefersAntiAliasingUntilApplied) {
  Device device;
  device.SetQualityLevel(0, true);
  // With false, the jump from level 0 to 5 takes the new name and shadows at once but keeps the
  // anti-aliasing of level 0.
  device.SetQualityLevel(5, false);
  QualityLevel now = device.Quality();
  EXPECT_EQ(now.name, "Ultra");
  EXPECT_TRUE(now.shadows);
  EXPECT_EQ(now.antiAliasing, 0);
  // The index is already 5 here, so an early return for an unchanged level would leave the
  // anti-aliasing at 0 for good.
  device.SetQualityLevel(5, true);
  EXPECT_EQ(device.Quality().antiAliasing, Device::QualityLevels()[5].antiAliasing);
}

TEST(Application, QuitAndTargetFrameRateReachTheWorld) {
  World world(WorldOptions{});
  Application::SetTargetFrameRate(world, 60);
  EXPECT_EQ(Application::TargetFrameRate(world), 60);
  EXPECT_FALSE(world.QuitRequested());
  // Quit only raises a flag on the world; the process runs on and the flag can be read afterwards.
  Application::Quit(world);
  EXPECT_TRUE(world.QuitRequested());
}

}  // namespace
