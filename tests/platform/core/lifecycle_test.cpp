/*
 * Steps a World frame by frame and checks which script hooks run, and in what order, from awake to
 * destroy. Recorder scripts add a line such as "start a" to the shared Journal(), and the tests
 * compare that list after a load, an activation or a Step. The journal is not part of the World,
 * so it is emptied before each test and again just before the frame under test.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "test_scripts.h"

using namespace Platform;
using namespace CoreTest;

namespace {

class Lifecycle : public testing::Test {
 protected:
  void SetUp() override {
    RegisterCoreTestTypes();
    Journal().clear();
  }
  World world{FixtureOptions()};
};

// Picks one hook's lines in their journal order. rfind with position 0 can match only at the very
// start, so it acts as a starts-with test.
std::vector<std::string> Only(const std::string& prefix) {
  std::vector<std::string> out;
  for (auto& l : Journal())
    if (l.rfind(prefix, 0) == 0) out.push_back(l);
  return out;
}

TEST_F(Lifecycle, WholeSceneAwakesBeforeAnythingStarts) {
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [
    {"id": 1, "name": "a", "components": [{"type": "Test_Recorder", "fields": {"label": "a"}}]},
    {"id": 2, "name": "b", "components": [{"type": "Test_Recorder", "fields": {"label": "b"}}]},
    {"id": 3, "name": "off", "active": false,
     "components": [{"type": "Test_Recorder", "fields": {"label": "off"}}]}
  ]})", "two.json"));
  EXPECT_EQ(Journal(), (std::vector<std::string>{"awake a", "enable a", "awake b", "enable b"}));
  world.Step(kFrame);
  // Both starts come before the first update, and the inactive entity 3 adds no line at all.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"awake a", "enable a", "awake b", "enable b", "start a", "start b",
                                                 "update a", "update b"}));
  // An entity created inactive awakes when first activated, and starts on the next frame.
  Journal().clear();
  world.GetScene().FindById(3)->SetActive(true);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"awake off", "enable off"}));
  world.Step(kFrame);
  EXPECT_EQ(Only("start"), (std::vector<std::string>{"start off"}));
  // Three updates: a and b, which were already running, and off, which updates in the same frame
  // as its start.
  EXPECT_EQ(Only("update").size(), 3u);
}

TEST_F(Lifecycle, InactiveAndDisabledScriptsAreNotCalled) {
  Entity* e = world.GetScene().CreateEntity("e");
  auto* r = e->AddComponent<Recorder>();
  r->label = "e";
  world.Step(kFrame);
  e->SetActive(false);
  Journal().clear();
  world.Step(kFrame);
  world.Step(kFrame);
  EXPECT_TRUE(Journal().empty());
  e->SetActive(true);
  r->SetEnabled(false);
  Journal().clear();
  world.Step(kFrame);
  EXPECT_EQ(Journal(), (std::vector<std::string>{}));
  r->SetEnabled(true);
  world.Step(kFrame);
  // No second "start e": the script started in the first Step, and start runs once however often
  // it is disabled and enabled.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"enable e", "update e"}));
}

class Cloner : public Script {
 public:
  int made = 0;
  void Update() override {
    // Only the first Update makes an entity; without the counter every frame would add another.
    if (made++ == 0) {
      auto* r = GetScene().CreateEntity("late")->AddComponent<Recorder>();
      r->label = "late";
    }
  }
};

TEST_F(Lifecycle, ScriptsMadeDuringUpdateStartOnTheNextFrame) {
  world.GetScene().CreateEntity("maker")->AddComponent<Cloner>();
  world.Step(kFrame);
  // Awake runs inside AddComponent, before the label is set.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"awake ?", "enable ?"}));
  world.Step(kFrame);
  EXPECT_EQ(Only("start"), (std::vector<std::string>{"start late"}));
  EXPECT_EQ(Only("update"), (std::vector<std::string>{"update late"}));
}

TEST_F(Lifecycle, HookMaskKnowsWhatAScriptOverrides) {
  auto* q = world.GetScene().CreateEntity("q")->AddComponent<Quiet>();
  auto* r = world.GetScene().CreateEntity("r")->AddComponent<Recorder>();
  EXPECT_EQ(q->HookMask(), 0u);
  EXPECT_TRUE(r->Overrides(kHookStart));
  EXPECT_TRUE(r->Overrides(kHookUpdate));
  EXPECT_FALSE(r->Overrides(kHookContactBegin));
  // Types made by name get the same mask.
  auto made = TypeRegistry::Global().Find("Test_Recorder")->createComponent();
  EXPECT_EQ(static_cast<Script*>(made.get())->HookMask(), r->HookMask());
}

TEST_F(Lifecycle, SceneLoadReplacesTheSceneAtTheEndOfTheFrame) {
  Entity* e = world.GetScene().CreateEntity("old");
  auto* r = e->AddComponent<Recorder>();
  r->label = "old";
  // Once the old scene is destroyed, e and r must not be used any more; link is the one handle
  // that can still be asked.
  Ref<Recorder> link(r);
  world.Step(kFrame);
  world.RequestSceneLoad("Next");
  Journal().clear();
  world.Step(kFrame);
  EXPECT_FALSE(link);
  EXPECT_EQ(world.GetScene().Name(), "Next");
  // The old scene still gets its update in the frame of the request and is torn down before the
  // new one awakes. "start next" is absent because that frame is already over.
  EXPECT_EQ(Journal(), (std::vector<std::string>{"update old", "disable old", "destroy old", "awake next", "enable next"}));
}

TEST_F(Lifecycle, DataAssetsOutliveSceneLoads) {
  DataAsset& a = world.Assets().LoadDataAsset(world, "Tuning_A");
  auto& tuning = dynamic_cast<Tuning&>(a);
  EXPECT_FLOAT_EQ(tuning.speed, 2.5f);
  // A mark made only in memory, so a copy read again from the file would not carry it.
  tuning.isShared = true;
  ASSERT_TRUE(world.LoadScene("Next"));
  ASSERT_TRUE(world.LoadSceneFromText(R"({"entities": [{"id": 1, "components": [
      {"type": "Test_Everything", "fields": {"tuning": {"asset": "Tuning_A"}}}]}]})", "uses.json"));
  auto* ev = world.GetScene().FindFirst<Everything>();
  ASSERT_TRUE(ev->tuning);
  EXPECT_EQ(ev->tuning.Get(), &tuning);
  EXPECT_TRUE(ev->tuning->isShared);
}

}  // namespace
