// house-escape-level: the preparation program, run for real on copies of a fixture scene.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "level_tool/atomic_file.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reads in binary so that comparisons are byte for byte. A file that cannot be opened gives an
// empty string.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A status of -1 means the program could not be started or did not end by exiting, so it matches
// none of the codes the tests expect.
struct ToolRun {
  int status = -1;
  std::string output;  // stdout and stderr together
};

// The command goes through the shell, which splits args at spaces and joins the error output to
// the normal one. Output is read to its end before pclose, so the program is never cut off while
// still writing.
ToolRun RunTool(const std::string& args) {
  ToolRun r;
  std::string cmd = std::string(HX_LEVEL_TOOL_PATH) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  int st = pclose(p);
  // pclose returns a wait status, not the exit code; the code can be taken from it only if the
  // program exited by itself.
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class LevelToolTest : public testing::Test {
 protected:
  void SetUp() override {
    // Process id and test name together keep tests that run side by side out of each other's
    // directories.
    dir = fs::path(testing::TempDir()) / ("hx_level_tool_" + std::to_string(getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what a killed run may have left under the same name; copy_file would fail on an
    // existing level file.
    fs::remove_all(dir);
    fs::create_directories(dir);
    file = (dir / "01_Level.json").string();
    fs::copy_file(std::string(HX_TEST_DIR) + "/level_tool/door.scene.json", file);
    original = ReadAll(file);
  }
  void TearDown() override { fs::remove_all(dir); }

  // The pointer leads into doc, so doc must outlive it. An unknown id gives null.
  const Json* Entity(const Json& doc, int id) {
    for (auto& e : doc["entities"])
      if (e["id"] == id) return &e;
    return nullptr;
  }
  const Json& Fields(const Json& doc, int id, const std::string& type) {
    for (auto& c : (*Entity(doc, id))["components"])
      if (c["type"] == type) return c["fields"];
    // Static because a reference to it is returned; a local value would be gone by the time the
    // caller reads it.
    static const Json none;
    return none;
  }

  fs::path dir;
  std::string file, original;
};

TEST_F(LevelToolTest, GetChainsFillsTheDoorKeepsABackupAndASecondRunChangesNothing) {
  ToolRun first = RunTool("prepare " + file + " --run Main_Door_Controller.Get_Chains");
  ASSERT_EQ(first.status, 0) << first.output;
  EXPECT_EQ(ReadAll(file + ".bak"), original);
  // Kept in a variable because door and the other results of Fields refer into it.
  Json doc = Json::parse(ReadAll(file));
  const Json& door = Fields(doc, 1, "Main_Door_Controller");
  EXPECT_EQ(door["s_Chains"], Json::parse(R"([{"entity": 2}, {"entity": 3}])"));
  EXPECT_EQ(door["s_Wood"], Json::parse(R"([{"entity": 4}])"));
  EXPECT_EQ(door["s_PadLock"], Json::parse(R"({"entity": 5})"));
  EXPECT_EQ(door["s_Code_Lock"], Json::parse(R"({"entity": 6})"));
  EXPECT_EQ(door["s_Remote_Lock"], Json::parse(R"({"entity": 7})"));
  for (int chain : {2, 3}) {
    EXPECT_EQ(Fields(doc, chain, "Chain_Lock")["_Unlock_Timer"], 50);
    EXPECT_EQ(Fields(doc, chain, "Chain_Lock")["_Timer"], 2.5);
  }
  EXPECT_EQ(Fields(doc, 4, "Wood_Lock")["_Unlock_Timer"], 9);

  // What only a running game has stays out: no script woke (the bomb still shows its
  // battery, the chain's body was never made kinematic), no data asset copied in.
  EXPECT_EQ((*Entity(doc, 9))["active"], true);
  EXPECT_EQ(Fields(doc, 2, "Rigidbody")["isKinematic"], false);
  EXPECT_FALSE(doc.contains("assets"));
  EXPECT_FALSE(doc.contains("sequences"));
  EXPECT_FALSE((*Entity(doc, 1)).contains("world"));
  // What the preparation has no business with must come through the rewrite: the scene's name and
  // its settings.
  EXPECT_EQ(doc["scene"], "Door_Fixture");
  EXPECT_EQ(doc["settings"]["navigation"]["agentRadius"], 0.3);

  const std::string prepared = ReadAll(file);
  ToolRun second = RunTool("prepare " + file + " --run Main_Door_Controller.Get_Chains");
  ASSERT_EQ(second.status, 0) << second.output;
  // The second run starts from a prepared file, finds nothing to change and says so. Were it to
  // make a backup all the same, the prepared text would replace the original one.
  EXPECT_NE(second.output.find("unchanged"), std::string::npos) << second.output;
  EXPECT_EQ(ReadAll(file), prepared);
  EXPECT_EQ(ReadAll(file + ".bak"), original) << "the backup of the first run stands";
}

TEST_F(LevelToolTest, RefusesWhatItCannotDoAndLeavesTheFileAlone) {
  const struct {
    const char* what;
    std::string args;
    // 2 stands for a command line that makes no sense, 1 for a proper command that could not be
    // carried out.
    int status;
    const char* says;
  } cases[] = {
      {"unknown operation", "prepare " + file + " --run Main_Door_Controller.Get_Doors", 2,
       "known operations:\n  Get_Doors.Doors\n  Light_Setup.Get_Lights\n  Main_Door_Controller.Get_Chains\n"
       "  Mesh_Collider_Fixing.Fixed_Mesh\n  Mesh_Collider_Fixing.Remove_Mesh\n"},
      {"unknown operation before a known one",
       "prepare " + file + " --run Nope.Nothing --run Main_Door_Controller.Get_Chains", 2, "unknown operation \"Nope.Nothing\""},
      {"no operation", "prepare " + file, 2, "--run"},
      {"unknown command", "tidy " + file, 2, "unknown command"},
      {"missing file", "prepare " + (dir / "nothing.json").string() + " --run Main_Door_Controller.Get_Chains", 1,
       "nothing.json: cannot be read"},
  };
  // All cases share one file, so each must leave it as it was for the next. The case with a known
  // operation after an unknown one shows that the names are checked before any result is written.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ToolRun r = RunTool(c.args);
    EXPECT_EQ(r.status, c.status) << r.output;
    EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
    EXPECT_EQ(ReadAll(file), original);
    EXPECT_FALSE(fs::exists(file + ".bak"));
  }
}

TEST_F(LevelToolTest, ABrokenSceneOrOneWithoutTheClassIsReportedWithItsPlace) {
  {
    // The inner block closes the stream, which puts the text on disk before the tool reads it.
    std::ofstream out(file, std::ios::trunc);
    out << R"({"entities": [{"id": 1, "name": "Main Door", "components": [{"type": "Main_Door_Controller", "fields": {"Set_Timmer": 3}}]}]})";
  }
  // The file no longer matches the fixture, so the comparison below needs its own copy of the
  // broken text.
  const std::string broken = ReadAll(file);
  ToolRun r = RunTool("prepare " + file + " --run Main_Door_Controller.Get_Chains");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("entity 1 (Main Door), Main_Door_Controller.Set_Timmer: unknown field"), std::string::npos)
      << r.output;
  EXPECT_EQ(ReadAll(file), broken);

  {
    std::ofstream out(file, std::ios::trunc);
    // This scene is well formed and loads; it fails only because no entity carries the class that
    // the operation works on.
    out << R"({"entities": [{"id": 1, "name": "Shed"}]})";
  }
  r = RunTool("prepare " + file + " --run Main_Door_Controller.Get_Chains");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.output.find("no active Main_Door_Controller"), std::string::npos) << r.output;
  // Checked after both runs, so neither refusal may have left a backup.
  EXPECT_FALSE(fs::exists(file + ".bak"));
}

TEST_F(LevelToolTest, AWriteKilledHalfWayLeavesTheOldFileWhole) {
  // Big enough for several chunks, so the stop comes with part of it on disk.
  const std::string next = "{\"entities\": [" + std::string(300000, ' ') + "]}\n";
  // The write happens in a child process so that the kill ends the child and not the test program.
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::string error;
    // The callback kills the child the first time it reports a count above zero. SIGKILL cannot be
    // caught, so no cleanup code runs, much as if the power had gone.
    LevelTool::AtomicFile::Replace(file, next, true, error, [](size_t written) {
      if (written > 0) raise(SIGKILL);
    });
    // Reached only if the kill never came. _exit skips the exit handlers and the fixture's
    // teardown, which belong to the parent; the parent then fails on WIFSIGNALED.
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child should have been killed mid-write";
  // The new text goes to the temporary file first, so the level still holds every old byte.
  EXPECT_EQ(ReadAll(file), original);
  const std::string temp = LevelTool::AtomicFile::TempPath(file);
  ASSERT_TRUE(fs::exists(temp));
  EXPECT_LT(fs::file_size(temp), next.size()) << "the stop came part-way";

  // The next run starts over the half-written temporary file and succeeds.
  std::string error;
  ASSERT_TRUE(LevelTool::AtomicFile::Replace(file, next, true, error)) << error;
  EXPECT_EQ(ReadAll(file), next);
  // The backup holds the text from before the killed attempt, which shows that the broken
  // temporary file was not taken for the old level.
  EXPECT_EQ(ReadAll(file + ".bak"), original);
  EXPECT_FALSE(fs::exists(temp));
}

}  // namespace

namespace {

// The shipped level is committed prepared: regenerating it without the preparation step (or
// adding a lock without running it) shows here.
TEST(LevelToolShippedLevel, IsAlreadyPrepared) {
  // There is no fixture here, so the test makes and removes its own directory.
  const fs::path dir = fs::path(testing::TempDir()) / ("hx_level_tool_shipped_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  // Works on a copy: if the level turns out not to be prepared, the tool rewrites the copy and the
  // source tree stays as it is.
  const std::string copy = (dir / "01_Level.json").string();
  fs::copy_file(std::string(HX_SOURCE_DIR) + "/assets/scenes/01_Level.json", copy);
  ToolRun r = RunTool("prepare " + copy + " --run Main_Door_Controller.Get_Chains");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("unchanged"), std::string::npos)
      << "run tools/make_level.py (it prepares the level) and commit the result\n" << r.output;
  // Runs even after a failed check, because EXPECT, unlike ASSERT, does not leave the test.
  fs::remove_all(dir);
}

}  // namespace
