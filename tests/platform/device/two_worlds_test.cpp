// Two worlds in one process share nothing but the asset files they read.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/world.h"
#include "platform/device/application.h"
#include "platform/device/network.h"
#include "platform/device/safe_area_option.h"
#include "platform/device/system_info.h"

namespace {

using namespace Platform;

// A type known only to this test, so its cache entries can't clash with those of real assets.
struct Cache final {
  std::string text;
};

TEST(TwoWorlds, DeviceSettingsDoNotLeak) {
  WorldOptions phone;
  phone.device.screenWidth = 800;
  phone.device.screenHeight = 480;
  phone.device.safeArea = ScreenRect{40, 0, 720, 480};
  phone.device.qualityLevel = 0;
  phone.device.network = NetworkReachability::ViaCarrierDataNetwork;
  phone.device.memoryMb = 1024;
  phone.device.targetFrameRate = 30;
  WorldOptions desktop;
  desktop.device.screenWidth = 1920;
  desktop.device.screenHeight = 1080;
  desktop.device.qualityLevel = 5;
  desktop.device.network = NetworkReachability::NotReachable;
  // Both worlds live at once, since a setting kept in a global would show only when the second
  // world could overwrite the first.
  World a(phone), b(desktop);

  struct Seen {
    int w, h, quality, fps, memory;
    ScreenRect safe;
    NetworkReachability net;
  };
  // Takes a snapshot through the public queries, so overrides and fallbacks are seen as a game
  // would see them.
  auto look = [](const World& w) {
    const Device& d = w.GetDevice();
    return Seen{d.ScreenWidth(),   d.ScreenHeight(),         d.QualityLevelIndex(), d.TargetFrameRate(),
                SystemInfo::MemoryMb(d), d.SafeArea(), Network::Reachability(d)};
  };
  // Compares field by field and names the world, so a failure tells which setting leaked and
  // where.
  auto expect = [&](const World& w, const Seen& e, const char* who) {
    Seen s = look(w);
    EXPECT_EQ(s.w, e.w) << who;
    EXPECT_EQ(s.h, e.h) << who;
    EXPECT_EQ(s.quality, e.quality) << who;
    EXPECT_EQ(s.fps, e.fps) << who;
    EXPECT_EQ(s.memory, e.memory) << who;
    EXPECT_EQ(s.safe, e.safe) << who;
    EXPECT_EQ(s.net, e.net) << who;
  };
  // The desktop sets no memory size, so its expected value is whatever this machine measures.
  const int measured = SystemInfo::MeasuredMemoryMb();
  expect(a, {800, 480, 0, 30, 1024, {40, 0, 720, 480}, NetworkReachability::ViaCarrierDataNetwork}, "phone");
  // Options left unset show their defaults: -1 for the frame rate and the full screen for the safe
  // area. The phone's 30 and its inset rectangle must not appear here.
  expect(b, {1920, 1080, 5, -1, measured, {0, 0, 1920, 1080}, NetworkReachability::NotReachable}, "desktop");
  EXPECT_EQ(a.GetDevice().Quality().name, "Very Low");
  EXPECT_EQ(b.GetDevice().Quality().name, "Ultra");

  // Every change made through one world stays in it.
  a.GetDevice().SetScreenSize(1024, 600);
  // A cheap change, which defers anti-aliasing in this world; the check on the desktop's
  // anti-aliasing below shows that the other world is not affected.
  a.GetDevice().SetQualityLevel(2, false);
  ASSERT_TRUE(SafeAreaOption::Apply(a.GetDevice(), ""));
  ASSERT_TRUE(Network::ApplyOption(a.GetDevice(), "local"));
  Application::SetTargetFrameRate(a, 45);
  // Changes go in both directions: this one must leave the phone at 1024.
  b.GetDevice().SetMemoryOverrideMb(512);
  Application::Quit(b);
  expect(a, {1024, 600, 2, 45, 1024, {0, 0, 1024, 600}, NetworkReachability::ViaLocalAreaNetwork}, "phone after");
  expect(b, {1920, 1080, 5, -1, 512, {0, 0, 1920, 1080}, NetworkReachability::NotReachable}, "desktop after");
  EXPECT_EQ(b.GetDevice().Quality().antiAliasing, Device::QualityLevels()[5].antiAliasing);
  EXPECT_FALSE(a.QuitRequested());
  EXPECT_TRUE(b.QuitRequested());
}

TEST(TwoWorlds, CachesAndSystemsAreTheirOwn) {
  World a, b;
  EXPECT_EQ(a.Assets().Root(), b.Assets().Root()) << "the same files";
  // The reference is kept to compare addresses later, which relies on the store holding the object
  // in place.
  const Cache& mine = a.Assets().Store<Cache>("k", std::make_unique<Cache>(Cache{"a"}), {});
  // Looked up before the other world stores anything under "k", so a shared cache would be found
  // out here.
  EXPECT_EQ(b.Assets().Find<Cache>("k"), nullptr);
  b.Assets().Store<Cache>("k", std::make_unique<Cache>(Cache{"b"}), {});
  // The same key in the other world has neither replaced nor moved this entry.
  EXPECT_EQ(a.Assets().Find<Cache>("k"), &mine);
  EXPECT_EQ(mine.text, "a");
  // One world's scene load leaves the other's scene alone.
  ASSERT_TRUE(a.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "A"}]})", "a.json"));
  // Different entity counts, 1 and 2, tell the scenes apart; id 1 is used in both without a clash.
  ASSERT_TRUE(b.LoadSceneFromText(R"({"entities": [{"id": 1, "name": "B"}, {"id": 2}]})", "b.json"));
  EXPECT_EQ(a.GetScene().Name(), "a.json");
  EXPECT_EQ(a.GetScene().Entities().size(), 1u);
  EXPECT_EQ(b.GetScene().Entities().size(), 2u);
  // Only one world is stepped, so a shared clock would show as a frame count of 1 in the other.
  a.Step(1.0f / 60);
  EXPECT_EQ(a.GetTime().FrameCount(), 1);
  EXPECT_EQ(b.GetTime().FrameCount(), 0);
  a.Settings().SetInt("Day", 3);
  EXPECT_FALSE(b.Settings().HasKey("Day"));
  // Pausing one world leaves the other at its normal scale of 1.
  a.GetTime().SetTimeScale(0);
  EXPECT_EQ(b.GetTime().TimeScale(), 1);
}

}  // namespace
