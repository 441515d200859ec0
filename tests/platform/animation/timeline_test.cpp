/*
 * Plays timelines written to a scratch folder against a small scene and checks what their tracks
 * do to the entities. The fixture writes waking.timeline.json before the world exists, and the
 * scene's Game Manager names that timeline, so Load reads and validates it. Play then binds the
 * tracks to entities and Step moves them on. Tests that need another timeline overwrite the same
 * file and load the scene again.
 */
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/animation/timeline_player.h"
#include "platform/core/scene.h"

using namespace Platform;
using namespace AnimTest;

namespace {

// Position and rotation keys are pairs of time and value, while active holds intervals of start
// and end. The three tracks cover a child path, switching on and off, and world space, and two of
// them finish before the 2 s duration.
const char* kWaking = R"({
  "duration": 2,
  "tracks": [
    {"entity": "Player/Main Camera", "position": [[0, [0, 0.3, 0]], [2, [0, 1.6, 0]]],
     "rotation": [[0, [-60, 0, 0]], [2, [0, 0, 0]]]},
    {"entity": "Sheet", "active": [[0.5, 1.0]], "after": "inactive"},
    {"entity": "Lid", "space": "world", "position": [[0, [0, 0, 0]], [1, [0, 2, 0]]]}
  ]})";

// Two entities are called Lid: one is a child of the player's owner, the other stands at the root,
// so a track bound to the wrong one is noticed. Sheet starts inactive so that its track has
// something to switch on.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Game Manager", "components": [{"type": "TimelinePlayer", "fields": {"timeline": "waking"}}]},
  {"id": 2, "name": "Lid", "parent": 1, "position": [0, 5, 0]},
  {"id": 3, "name": "Player", "position": [10, 0, 0]},
  {"id": 4, "name": "Main Camera", "parent": 3},
  {"id": 5, "name": "Sheet", "active": false},
  {"id": 6, "name": "Lid", "position": [7, 7, 7]}
]})";

class TimelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    assets.Write("animations/waking.timeline.json", kWaking);
    world = std::make_unique<World>(Options(assets));
  }
  TimelinePlayer* Load(const std::string& scene = kScene) {
    EXPECT_TRUE(world->LoadSceneFromText(scene, "intro scene")) << world->LastError();
    Entity* gm = world->GetScene().FindByName("Game Manager");
    return gm ? gm->GetComponent<TimelinePlayer>() : nullptr;
  }
  // Returns the first entity of that name in list order, or null. Names need not be unique, which
  // is why the two Lids are looked up by id instead.
  Entity* Find(const std::string& name) const {
    for (auto& e : world->GetScene().Entities())
      if (e->Name() == name) return e.get();
    return nullptr;
  }

  ScratchAssets assets;
  std::unique_ptr<World> world;
};

TEST_F(TimelineTest, PlaysFromTheStartForItsDurationInSeconds) {
  TimelinePlayer* tl = Load();
  ASSERT_NE(tl, nullptr);
  EXPECT_FLOAT_EQ(tl->Duration(), 2);
  EXPECT_FALSE(tl->IsPlaying());
  Entity* cam = Find("Main Camera");
  Entity* sheet = Find("Sheet");
  Entity* ownLid = world->GetScene().FindById(2);
  world->Step(kFrame);
  // The first key would put y at 0.3, so 0 shows that loading alone writes nothing.
  EXPECT_FLOAT_EQ(cam->GetTransform().LocalPosition().y, 0);  // nothing before Play

  tl->Play();
  EXPECT_TRUE(tl->IsPlaying());
  StepFor(*world, 0.75f);
  // 0.75 s of 2 s is 0.375 of the way from 0.3 to 1.6, which gives 0.7875.
  EXPECT_NEAR(cam->GetTransform().LocalPosition().y, 0.3f + 1.3f * 0.375f, 1e-4f);
  EXPECT_TRUE(sheet->ActiveSelf());  // switched on inside its interval
  // The track path "Lid" is the owner's child first, keyed in world space.
  EXPECT_NEAR(ownLid->GetTransform().Position().y, 1.5f, 1e-4f);
  EXPECT_FLOAT_EQ(world->GetScene().FindById(6)->GetTransform().Position().y, 7);
  // Now at 1.25 s, past the end of the active interval at 1.0 s.
  StepFor(*world, 0.5f);
  EXPECT_FALSE(sheet->ActiveSelf());
  EXPECT_TRUE(tl->IsPlaying());

  // 45 and 30 frames have run; these 44 bring it to frame 119, one short of the end.
  StepFor(*world, 0.75f - kFrame);
  EXPECT_TRUE(tl->IsPlaying());
  world->Step(kFrame);  // frame 120 at 60 frames a second
  EXPECT_FALSE(tl->IsPlaying());
  EXPECT_FLOAT_EQ(cam->GetTransform().LocalPosition().y, 1.6f);
  EXPECT_LT(AngleBetween(cam->GetTransform().LocalRotation(), Quat::Identity()), 0.01f);
  EXPECT_FALSE(sheet->ActiveSelf());

  // Play again starts over.
  tl->Play();
  world->Step(kFrame);
  // One frame in, y is 0.3 + 1.3 / 120, about 0.311; continuing from the old end would give 1.6.
  EXPECT_NEAR(cam->GetTransform().LocalPosition().y, 0.3f, 0.02f);
  EXPECT_TRUE(tl->IsPlaying());
}

TEST_F(TimelineTest, StallsWhileTimeScaleIsZero) {
  TimelinePlayer* tl = Load();
  tl->Play();
  StepFor(*world, 0.5f);
  Entity* cam = Find("Main Camera");
  float y = cam->GetTransform().LocalPosition().y;
  world->GetTime().SetTimeScale(0);
  // Five real seconds exceed the 2 s duration, so a player running on unscaled time would have
  // finished.
  StepFor(*world, 5);
  EXPECT_TRUE(tl->IsPlaying());
  EXPECT_FLOAT_EQ(cam->GetTransform().LocalPosition().y, y);
  world->GetTime().SetTimeScale(1);
  // Together with the 0.5 s before the stall this makes exactly 2 s.
  StepFor(*world, 1.5f);
  EXPECT_FALSE(tl->IsPlaying());
}

TEST_F(TimelineTest, DurationDefaultsToTheLastKeyAndZeroEndsOnTheNextFrame) {
  // The latest time in either track counts: the interval ends at 0.25 s, the single position key
  // lies at 0.75 s.
  assets.Write("animations/waking.timeline.json",
               R"({"tracks": [{"entity": "Sheet", "active": [[0, 0.25]]}, {"entity": "Lid", "position": [[0.75, [1, 1, 1]]]}]})");
  TimelinePlayer* tl = Load();
  EXPECT_FLOAT_EQ(tl->Duration(), 0.75f);

  assets.Write("animations/waking.timeline.json", R"({"duration": 0})");
  // Loading again has to pick up the rewritten file, and it replaces the scene that the old
  // pointer came from.
  tl = Load();
  EXPECT_FLOAT_EQ(tl->Duration(), 0);
  tl->Play();
  // Even with no length the player counts as playing until the next Step ends it.
  EXPECT_TRUE(tl->IsPlaying());
  world->Step(kFrame);
  EXPECT_FALSE(tl->IsPlaying());
}

TEST_F(TimelineTest, WithoutATimelineItPlaysAnEmptyOne) {
  // The component has no fields, so no timeline name is set. This loads without error, and the
  // message comes from Play.
  TimelinePlayer* tl = Load(R"({"entities": [{"id": 1, "name": "Game Manager", "components": [{"type": "TimelinePlayer"}]}]})");
  LogCapture log;
  EXPECT_FLOAT_EQ(tl->Duration(), 0);
  tl->Play();
  EXPECT_TRUE(tl->IsPlaying());
  world->Step(kFrame);
  EXPECT_FALSE(tl->IsPlaying());
  EXPECT_NE(log.All().find("played without a timeline"), std::string::npos) << log.All();
}

TEST_F(TimelineTest, TrackNamingNoEntityIsReportedOnPlay) {
  // Player exists but its child is called Main Camera, so the path fails at its second part. Paths
  // are resolved on Play, and the scene load still succeeds.
  assets.Write("animations/waking.timeline.json",
               R"({"duration": 1, "tracks": [{"entity": "Player/Camera", "position": [[0, [0, 0, 0]]]}]})");
  TimelinePlayer* tl = Load();
  LogCapture log;
  tl->Play();
  EXPECT_NE(tl->LastError().find("waking.timeline.json: tracks[0].entity: no entity \"Player/Camera\""), std::string::npos)
      << tl->LastError();
  StepFor(*world, 1);  // the other tracks still play; nothing breaks
  EXPECT_FALSE(tl->IsPlaying());
}

TEST_F(TimelineTest, BadTimelineFilesFailTheSceneLoad) {
  struct Case {
    const char* what;
    // Null means that no file is written.
    const char* text;
    const char* expected;
  } cases[] = {
      {"malformed", "{\"duration\": 2,\n \"tracks\": [}", "waking.timeline.json:2:"},
      {"keys out of order", R"({"tracks": [{"entity": "A", "position": [[1, [0, 0, 0]], [0.5, [0, 0, 0]]]}]})",
       "tracks[0].position[1]: keys must be in ascending time"},
      {"bad after", R"({"tracks": [{"entity": "A", "active": [[0, 1]], "after": "gone"}]})", "tracks[0].after"},
      {"no entity", R"({"tracks": [{"position": [[0, [0, 0, 0]]]}]})", "a track needs an \"entity\""},
      {"missing file", nullptr, "TimelinePlayer.timeline: no timeline named \"waking\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the file from SetUp or the previous case, since the missing-file case depends on its
    // absence.
    std::filesystem::remove(assets.Root() + "/animations/waking.timeline.json");
    if (c.text) assets.Write("animations/waking.timeline.json", c.text);
    LogCapture log;
    EXPECT_FALSE(world->LoadSceneFromText(kScene, "intro scene"));
    EXPECT_NE(world->LastError().find(c.expected), std::string::npos) << world->LastError();
  }
}

}  // namespace
