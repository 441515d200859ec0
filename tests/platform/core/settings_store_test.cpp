#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <limits>
#include <set>
#include <fstream>

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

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
  again.Flush();
  EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod", "Easy"), "Easy");
}

TEST_F(Settings, ACorruptFileIsReportedKeptAsideAndDefaultsServe) {
  const char* bad[] = {"{ not json", "[1, 2]", "{\"GameMod\": {\"float\": 1e309}}"};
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
    s.Flush();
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
  after.Flush();
  EXPECT_FALSE(fs::exists(dir / "settings.json.tmp"));
  EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod"), "Hard");
}

TEST_F(Settings, ABadEntryCostsOnlyItself) {
  fs::create_directories(dir);
  const std::string text = R"({"MouseSensitivity": {"float": 1e39}, "GameMod": {"string": "Hard"},
    "Level": {"int": 4294967298}, "Volume": {"float": 0.5}, "Odd": {"string": 3}, "Count": {"int": -7}})";
  { std::ofstream(dir / "settings.json") << text; }
  std::vector<std::string> lines;
  Log::SetSink([&](const std::string& l) { lines.push_back(l); });
  SettingsStore s(dir.string());
  Log::SetSink(nullptr);
  EXPECT_EQ(s.GetString("GameMod", "Easy"), "Hard");
  EXPECT_FLOAT_EQ(s.GetFloat("Volume", 1), 0.5f);
  EXPECT_EQ(s.GetInt("Count"), -7);
  EXPECT_FALSE(s.HasKey("MouseSensitivity"));
  EXPECT_FALSE(s.HasKey("Level"));
  EXPECT_FALSE(s.HasKey("Odd"));
  ASSERT_EQ(lines.size(), 1u);
  for (const char* k : {"\"MouseSensitivity\"", "\"Level\"", "\"Odd\""}) EXPECT_NE(lines[0].find(k), std::string::npos) << lines[0];
  // Nothing was moved aside: the file is not damaged as a whole.
  EXPECT_TRUE(fs::exists(dir / "settings.json"));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Settings, NonFiniteFloatsAreRefused) {
  SettingsStore s(dir.string());
  ASSERT_TRUE(s.SetFloat("MouseSensitivity", 2));
  EXPECT_FALSE(s.SetFloat("MouseSensitivity", std::numeric_limits<float>::infinity()));
  EXPECT_FALSE(s.SetFloat("MouseSensitivity", std::numeric_limits<float>::quiet_NaN()));
  EXPECT_FLOAT_EQ(s.GetFloat("MouseSensitivity"), 2.0f);
  s.SetString("GameMod", "Hard");
  s.Flush();
  SettingsStore again(dir.string());
  EXPECT_TRUE(again.LastError().empty()) << again.LastError();
  EXPECT_FLOAT_EQ(again.GetFloat("MouseSensitivity"), 2.0f);
  EXPECT_EQ(again.GetString("GameMod"), "Hard");
}

TEST_F(Settings, DamagedFilesInTheSameSecondAreAllKept) {
  fs::create_directories(dir);
  for (const char* text : {"{ first", "{ second", "{ third"}) {
    { std::ofstream(dir / "settings.json") << text; }
    SettingsStore s(dir.string());
  }
  std::set<std::string> kept;
  for (auto& f : fs::directory_iterator(dir)) {
    std::ifstream in(f.path());
    kept.insert(std::string((std::istreambuf_iterator<char>(in)), {}));
  }
  EXPECT_EQ(kept, (std::set<std::string>{"{ first", "{ second", "{ third"}));
}

TEST_F(Settings, AFifoInPlaceOfTheFileIsNotRead) {
  fs::create_directories(dir);
  ASSERT_EQ(::mkfifo((dir / "settings.json").c_str(), 0600), 0);
  SettingsStore s(dir.string());  // would block forever if it opened the FIFO for reading
  EXPECT_NE(s.LastError().find("not a regular file"), std::string::npos) << s.LastError();
  EXPECT_EQ(s.GetString("GameMod", "Easy"), "Easy");
  // Values live on in memory; what is in the file's place is not replaced.
  s.SetString("GameMod", "Hard");
  s.Flush();
  EXPECT_EQ(s.GetString("GameMod"), "Hard");
  EXPECT_TRUE(fs::is_fifo(dir / "settings.json"));
}

// Runs `body` in a child process that cannot read what its owner may not: root drops to
// nobody there (root reads any file). Returns body's result, or 100+ when the child died.
int InUnprivilegedChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
      ::_exit(99);
    ::_exit(body());
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return 100;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

TEST_F(Settings, AnUnreadableFileIsLeftAlone) {
  fs::create_directories(dir);
  { std::ofstream(dir / "settings.json") << R"({"GameMod": {"string": "Hard"}})"; }
  fs::permissions(dir / "settings.json", fs::perms::none);
  // The child owns the folder and the file, as a player does: only the file's mode stops it.
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(dir.c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(::chown((dir / "settings.json").c_str(), kNobody, kNobody), 0);
  }
  const int result = InUnprivilegedChild([&] {
    SettingsStore s(dir.string());
    if (s.LastError().find("cannot be read") == std::string::npos) return 1;
    if (s.GetString("GameMod", "Easy") != "Easy") return 2;  // defaults in memory
    s.SetString("GameMod", "Easy");
    s.Flush();
    return s.GetString("GameMod") == "Easy" ? 0 : 3;
  });
  EXPECT_EQ(result, 0) << "1: not reported, 2: not the defaults, 3: the value was lost, 99: cannot drop root";
  // Never renamed, replaced or joined by a second file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  fs::permissions(dir / "settings.json", fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod"), "Hard");
}

TEST_F(Settings, AFailingWriteIsReportedOnceAndValuesStayInMemory) {
  fs::create_directories(dir / "settings.json.tmp" / "x");  // the temporary file cannot be made
  std::vector<std::string> lines;
  Log::SetSink([&](const std::string& l) { lines.push_back(l); });
  SettingsStore s(dir.string());
  for (int i = 0; i < 5; ++i) {
    s.SetFloat("MouseSensitivity", static_cast<float>(i));
    s.Flush();
  }
  Log::SetSink(nullptr);
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_FLOAT_EQ(s.GetFloat("MouseSensitivity"), 4.0f);
}

TEST_F(Settings, ChangesAreWrittenOnceAtTheEndOfTheFrame) {
  WorldOptions o;
  o.settingsDir = dir.string();
  const fs::path file = dir / "settings.json";
  {
    World world(o);
    // A slider dragged through a frame: many changes, nothing written yet.
    for (int i = 0; i <= 100; ++i) world.Settings().SetFloat("MouseSensitivity", static_cast<float>(i) / 10.0f);
    EXPECT_FALSE(fs::exists(file));
    world.Step(1.0f / 60);
    ASSERT_TRUE(fs::exists(file));
    EXPECT_FLOAT_EQ(SettingsStore(dir.string()).GetFloat("MouseSensitivity"), 10.0f);
    // A frame without changes leaves the file alone (a save would replace it by rename).
    struct stat st1 {};
    ::stat(file.c_str(), &st1);
    world.Step(1.0f / 60);
    struct stat st2 {};
    ::stat(file.c_str(), &st2);
    EXPECT_EQ(st1.st_ino, st2.st_ino);
    // A change in the last frame before quitting is kept too.
    world.Settings().SetString("GameMod", "Hard");
  }
  EXPECT_EQ(SettingsStore(dir.string()).GetString("GameMod"), "Hard");
}

}  // namespace
