#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

class Settings : public testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("hx-settings-" + std::to_string(::getpid()) + "-" +
                                       testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(Settings, ValuesSurviveARestart) {
  {
    SettingsStore s(dir.string());
    EXPECT_FLOAT_EQ(s.GetFloat("MouseSensitivity", 5), 5.0f);
    EXPECT_EQ(s.GetString("GameMod", "Easy"), "Easy");
    s.SetFloat("MouseSensitivity", 7.5f);
    s.SetString("GameMod", "Hard");
  }
  SettingsStore again(dir.string());
  EXPECT_FLOAT_EQ(again.GetFloat("MouseSensitivity", 5), 7.5f);
  EXPECT_EQ(again.GetString("GameMod", "Easy"), "Hard");
  EXPECT_TRUE(again.HasKey("GameMod"));
  // A key of the other kind reads as absent.
  EXPECT_EQ(again.GetString("MouseSensitivity", "none"), "none");
  again.DeleteKey("GameMod");
  EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod", "Easy"), "Easy");
}

TEST_F(Settings, ACorruptFileIsReportedKeptAsideAndDefaultsServe) {
  const char* bad[] = {"{ not json", "[1, 2]", "{\"GameMod\": 5}"};
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    fs::remove_all(dir);
    fs::create_directories(dir);
    { std::ofstream(dir / "settings.json") << text; }
    std::vector<std::string> lines;
    Log::SetSink([&](const std::string& l) { lines.push_back(l); });
    SettingsStore s(dir.string());
    Log::SetSink(nullptr);
    EXPECT_EQ(s.GetString("GameMod", "Easy"), "Easy");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("settings.json"), std::string::npos);
    int aside = 0;
    for (auto& f : fs::directory_iterator(dir))
      if (f.path().filename().string().find("settings.json.corrupt-") == 0) {
        ++aside;
        std::ifstream in(f.path());
        std::string kept((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(kept, text);  // the player's file is kept as it was
      }
    EXPECT_EQ(aside, 1);
    // Writing afterwards makes a good file again.
    s.SetString("GameMod", "Practice");
    EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod"), "Practice");
  }
}

TEST_F(Settings, AnInterruptedWriteLosesNothing) {
  {
    SettingsStore s(dir.string());
    s.SetString("GameMod", "Hard");
  }
  // A crash mid-write leaves only a partial temp file beside the real one.
  { std::ofstream(dir / "settings.json.tmp") << "{\"GameMod\": {\"str"; }
  SettingsStore after(dir.string());
  EXPECT_EQ(after.GetString("GameMod"), "Hard");
  after.SetFloat("MouseSensitivity", 3);
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
  EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod"), "Hard");
}

}  // namespace
