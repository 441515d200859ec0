/*
 * Plays small controllers through an Animator in a stepped world and checks states, poses, events
 * and error texts. A test writes JSON files into a scratch folder, loads a scene whose Enemy
 * entity names one of the controllers, sets parameters and steps. The files must exist before the
 * scene is loaded, because loading reads them. Setting a parameter changes no state by itself;
 * transitions, poses and events follow in the next step. Most scripts here record the events they
 * get in one static list, which the fixture empties before each test.
 */
#include <gtest/gtest.h>

#include "animation_fixture.h"
#include "platform/animation/animator.h"
#include "platform/core/scene.h"

using namespace Platform;
using namespace AnimTest;

namespace {

// Body rises to 0.2 at half a second and sinks again, so at the 0.25 s event it stands at 0.1. Jog
// shares the Walk clip at double speed. A transition from "*" can start in any state, and "!" asks
// for a bool to be false. The "idle" clip is not defined here and comes from a file of its own.
const char* kEnemyController = R"({
  "parameters": {"isWalk": "bool", "isJog": "bool", "isAttack": "bool"},
  "clips": {
    "Walk": {"loop": true, "length": 1,
             "curves": [{"path": "Body", "position": [[0, [0, 0, 0]], [0.5, [0, 0.2, 0]], [1, [0, 0, 0]]]}],
             "events": [{"time": 0.25, "function": "_Override_Speed", "floatArg": 1.5}]},
    "Attack": {"length": 1,
               "curves": [{"path": "Body/Arm", "rotation": [[0, [0, 0, 0]], [1, [90, 0, 0]]]}],
               "events": [{"time": 0, "function": "Attack_Axe_Sound_Effect"},
                          {"time": 0.5, "function": "Attack_Effect"}]}
  },
  "states": [{"name": "Idle", "clip": "idle"}, {"name": "Walk", "clip": "Walk"},
             {"name": "Jog", "clip": "Walk", "speed": 2}, {"name": "Attack", "clip": "Attack"}],
  "transitions": [
    {"from": "*", "to": "Attack", "conditions": ["isAttack"]},
    {"from": "Idle", "to": "Walk", "conditions": ["isWalk"]},
    {"from": "Walk", "to": "Jog", "conditions": ["isJog"]},
    {"from": "Walk", "to": "Idle", "conditions": ["!isWalk"]},
    {"from": "Jog", "to": "Walk", "conditions": ["!isJog"]},
    {"from": "Attack", "to": "Idle", "conditions": ["!isAttack"]}
  ]
})";

// A single key holds the same height for the whole clip, so the pose can be checked at any time.
const char* kIdleClip = R"({"loop": true, "length": 2, "curves": [{"path": "Body", "position": [[0, [0, -0.1, 0]]]}]})";

// The Idle state has no clip. The prefix "EventProbe." limits the event to scripts of that type.
// Fire returns to Idle without a condition, once exitTime 1, the end of its half-second clip, is
// reached.
const char* kShotgunController = R"({
  "parameters": {"isFire": "trigger"},
  "clips": {"Fire": {"length": 0.5, "events": [{"time": 0, "function": "EventProbe._Play_Particle_Effect"}]}},
  "states": [{"name": "Idle"}, {"name": "Fire", "clip": "Fire"}],
  "transitions": [{"from": "*", "to": "Fire", "conditions": ["isFire"]},
                  {"from": "Fire", "to": "Idle", "exitTime": 1}]
})";

// `scripts` is raw JSON for one or more components and must not be empty, since a comma follows
// it. It stands ahead of the Animator in the list, which decides who wakes first. Curve paths
// start below the Enemy entity, so "Body/Arm" leads to entity 3.
std::string EnemyScene(const std::string& controller, const std::string& scripts = R"({"type": "EventProbe"})") {
  return R"({"entities": [
    {"id": 1, "name": "Enemy", "components": [)" + scripts + R"(,
       {"type": "Animator", "fields": {"controller": ")" + controller + R"("}}]},
    {"id": 2, "name": "Body", "parent": 1},
    {"id": 3, "name": "Arm", "parent": 2}
  ]})";
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RegisterTestTypes();
    // The list is static and would otherwise carry calls over from an earlier test in the same
    // process.
    EventProbe::Calls().clear();
    assets.Write("animations/enemy.controller.json", kEnemyController);
    assets.Write("animations/idle.clip.json", kIdleClip);
    assets.Write("animations/shotgun.controller.json", kShotgunController);
    world = std::make_unique<World>(Options(assets));
  }
  // Returns null when the entity or its Animator is missing, so callers can assert on the result
  // before using it.
  Animator* Load(const std::string& scene) {
    EXPECT_TRUE(world->LoadSceneFromText(scene, "enemy scene")) << world->LastError();
    Entity* e = world->GetScene().FindByName("Enemy");
    return e ? e->GetComponent<Animator>() : nullptr;
  }
  int CallsOf(const std::string& name) const {
    int n = 0;
    for (auto& c : EventProbe::Calls()) n += c.name == name;
    return n;
  }

  // Declared before the world, so the folder is removed only after the world has been destroyed.
  ScratchAssets assets;
  std::unique_ptr<World> world;
};

TEST_F(AnimatorTest, BoolsDriveStatesAndEventsCallOperationsByName) {
  Animator* anim = Load(EnemyScene("enemy"));
  ASSERT_NE(anim, nullptr);
  world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
  EXPECT_TRUE(anim->LastError().empty()) << anim->LastError();
  Entity* body = world->GetScene().FindByName("Body");
  EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, -0.1f);  // the idle clip from its own file

  anim->SetBool("isWalk", true);
  EXPECT_TRUE(anim->GetBool("isWalk"));
  // Fourteen frames are 0.233 s, just short of the event at 0.25 s. The step that takes the
  // transition already counts as walking time.
  for (int i = 0; i < 14; ++i) world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
  EXPECT_EQ(CallsOf("_Override_Speed"), 0);
  world->Step(kFrame);  // 15 frames = 0.25 s into the walk
  ASSERT_EQ(CallsOf("_Override_Speed"), 1);
  EXPECT_FLOAT_EQ(EventProbe::Calls().back().arg, 1.5f);
  EXPECT_NEAR(body->GetTransform().LocalPosition().y, 0.1f, 1e-4f);
  // A looping clip fires its events once per cycle.
  StepFor(*world, 2);
  EXPECT_EQ(CallsOf("_Override_Speed"), 3);

  // Jog plays the same clip at twice the speed.
  anim->SetBool("isJog", true);
  // One second at double speed covers two cycles of the clip, so two more calls bring the count to
  // five.
  StepFor(*world, 1);
  EXPECT_EQ(anim->CurrentStateName(), "Jog");
  EXPECT_EQ(CallsOf("_Override_Speed"), 5);

  EventProbe::Calls().clear();
  anim->SetBool("isAttack", true);
  world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
  EXPECT_EQ(CallsOf("Attack_Axe_Sound_Effect"), 1);  // at time 0, on entering
  EXPECT_EQ(CallsOf("Attack_Effect"), 0);
  // Three seconds run well past the one-second clip, so a repeated event or a pose that springs
  // back would show.
  StepFor(*world, 3);
  // A clip that does not loop plays its events once and holds its last pose.
  EXPECT_EQ(CallsOf("Attack_Axe_Sound_Effect"), 1);
  EXPECT_EQ(CallsOf("Attack_Effect"), 1);
  Entity* arm = world->GetScene().FindByName("Arm");
  EXPECT_LT(AngleBetween(arm->GetTransform().LocalRotation(), Quat::Euler(90, 0, 0)), 0.01f);
  EXPECT_EQ(anim->CurrentStateName(), "Attack");

  anim->SetBool("isAttack", false);
  // isWalk is still true, yet the state after this step is Idle: the step takes one transition and
  // does not go straight on to Walk.
  world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerFiresOnceAndEventReachesOnlyTheNamedScriptType) {
  // OtherProbe inherits the same operations and comes first in the list, so an event sent by name
  // alone could reach it.
  Animator* anim = Load(EnemyScene("shotgun", R"({"type": "OtherProbe"}, {"type": "EventProbe"})"));
  ASSERT_NE(anim, nullptr);
  world->Step(kFrame);
  anim->SetTrigger("isFire");
  // Setting a trigger twice before a step still counts as one firing.
  anim->SetTrigger("isFire");
  world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Fire");
  ASSERT_EQ(EventProbe::Calls().size(), 1u);
  EXPECT_EQ(EventProbe::Calls()[0].who, "EventProbe");
  // Thirty more frames, after the one that entered Fire, carry the state past the end of its
  // half-second clip.
  StepFor(*world, 0.5f);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");  // back after the clip's end
  StepFor(*world, 1);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");  // the trigger was used up
  EXPECT_EQ(EventProbe::Calls().size(), 1u);

  // A reset trigger does nothing.
  anim->SetTrigger("isFire");
  anim->ResetTrigger("isFire");
  world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, DisabledAnimatorIsFrozen) {
  Animator* anim = Load(EnemyScene("enemy"));
  anim->SetBool("isWalk", true);
  // Twelve frames stop at 0.2 s, before the event at 0.25 s. Had the animator kept running, the
  // second that follows would fire it.
  StepFor(*world, 0.2f);
  Entity* body = world->GetScene().FindByName("Body");
  float y = body->GetTransform().LocalPosition().y;
  float t = anim->StateTime();
  anim->SetEnabled(false);
  StepFor(*world, 1);
  EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, y);
  EXPECT_FLOAT_EQ(anim->StateTime(), t);
  EXPECT_EQ(CallsOf("_Override_Speed"), 0);
  // Parameters can still be set; it goes on from where it stood.
  anim->SetBool("isAttack", true);
  // The parameter is stored, but the state can only change in a step with the animator enabled.
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
  anim->SetEnabled(true);
  world->Step(kFrame);
  EXPECT_EQ(anim->CurrentStateName(), "Attack");
}

TEST_F(AnimatorTest, UnknownEventNamesAreReportedWithFileClipAndEvent) {
  // Two kinds of mistake: a name that no script on the entity offers, and a prefix naming a script
  // type the entity lacks. Neither stops the scene from loading; both are reported in LastError,
  // and the log gets the message too.
  assets.Write("animations/typo.controller.json", R"({
    "clips": {"Attack": {"length": 1, "events": [{"time": 0.5, "function": "Attack_Efect"},
                                                  {"time": 0.6, "function": "Shotgun_Flash._Play_Particle_Effect"}]}},
    "states": [{"name": "Attack", "clip": "Attack"}]})");
  LogCapture log;
  Animator* anim = Load(EnemyScene("typo"));
  ASSERT_NE(anim, nullptr);
  world->Step(kFrame);
  const std::string& err = anim->LastError();
  EXPECT_NE(err.find("typo.controller.json: clip \"Attack\": event \"Attack_Efect\" at 0.5 s"), std::string::npos) << err;
  EXPECT_NE(err.find("event \"Shotgun_Flash._Play_Particle_Effect\" at 0.6 s: there is no Shotgun_Flash script"),
            std::string::npos)
      << err;
  EXPECT_NE(log.All().find("Attack_Efect"), std::string::npos);
}

TEST_F(AnimatorTest, BadControllerFilesFailTheSceneLoadWithTheirPlace) {
  // `expected` is a part of the message, chosen to pin down the place of the error. The two large
  // speeds fail differently: 1e39 fits a double but exceeds the float limit of about 3.4e38, while
  // 1e309 is too large even for a double.
  struct Case {
    const char* what;
    const char* text;  // null: no file at all
    const char* expected;
  } cases[] = {
      {"malformed JSON", "{\n  \"states\": [\n    {\"name\": \"Idle\",,}\n  ]\n}", "bad.controller.json:3:"},
      {"unknown state", R"({"states": [{"name": "Idle"}], "transitions": [{"to": "Wlak", "conditions": ["isWalk"]}],
                            "parameters": {"isWalk": "bool"}})",
       "bad.controller.json: transitions[0].to: no state named \"Wlak\""},
      {"unknown parameter", R"({"states": [{"name": "Idle"}, {"name": "Walk"}],
                                "transitions": [{"to": "Walk", "conditions": ["isWalk"]}]})",
       "transitions[0].conditions[0]: no parameter named \"isWalk\""},
      {"negated trigger", R"({"parameters": {"isFire": "trigger"}, "states": [{"name": "A"}, {"name": "B"}],
                              "transitions": [{"to": "B", "conditions": ["!isFire"]}]})",
       "a trigger cannot be negated"},
      {"missing clip", R"({"states": [{"name": "Idle", "clip": "nothing"}]})", "states[0].clip: no clip named \"nothing\""},
      {"unknown key", R"({"states": [{"name": "Idle", "spead": 2}]})", "states[0].spead: unknown key"},
      {"speed beyond float range", R"({"states": [{"name": "Idle", "speed": 1e39}]})",
       "states[0].speed: expected a number within float range"},
      {"a number beyond double range", "{\"states\": [{\"name\": \"Idle\", \"speed\": 1e309}]}", "1e309"},
      {"event after the end", R"({"clips": {"A": {"length": 1, "events": [{"time": 2, "function": "X"}]}},
                                  "states": [{"name": "A", "clip": "A"}]})",
       "event \"X\" at 2 s lies after the clip's end"},
      {"missing file", nullptr, "Animator.controller: no animator named \"bad\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears away the file of the previous case, so that the case without text really finds none.
    std::filesystem::remove(assets.Root() + "/animations/bad.controller.json");
    if (c.text) assets.Write("animations/bad.controller.json", c.text);
    LogCapture log;
    EXPECT_FALSE(world->LoadSceneFromText(EnemyScene("bad"), "enemy scene"));
    EXPECT_NE(world->LastError().find(c.expected), std::string::npos) << world->LastError();
    EXPECT_EQ(world->GetScene().FindByName("Enemy"), nullptr);  // never half-loaded
  }
}

// An operation that switches its own animator off in the middle of the events of a frame.
class SwitchOff final : public Script {
 public:
  // Both operations add to the same count, so a total of 1 shows that the second event was not
  // delivered.
  SwitchOff() {
    RegisterEvent("Attack_Effect", [this](float) {
      ++calls;
      GetEntity().GetComponent<Animator>()->SetEnabled(false);
    });
    RegisterEvent("Attack_Axe_Sound_Effect", [this](float) { ++calls; });
  }
  int calls = 0;
};

TEST_F(AnimatorTest, EventThatSwitchesTheAnimatorOffEndsItsFrame) {
  // The scene refers to the type by name, so it has to be registered before Load.
  TypeRegistry::Global().RegisterComponent<SwitchOff>("SwitchOff");
  assets.Write("animations/off.controller.json", R"({
    "clips": {"A": {"length": 1, "curves": [{"path": "Body", "position": [[0, [0, 0, 0]], [1, [0, 1, 0]]]}],
                    "events": [{"time": 0.5, "function": "Attack_Effect"}, {"time": 0.5, "function": "Attack_Axe_Sound_Effect"}]}},
    "states": [{"name": "A", "clip": "A"}]})");
  Animator* anim = Load(EnemyScene("off", R"({"type": "SwitchOff"})"));
  auto* probe = world->GetScene().FindByName("Enemy")->GetComponent<SwitchOff>();
  Entity* body = world->GetScene().FindByName("Body");
  // Thirty frames reach 0.5 s, where both events are due in the same frame. The first one disables
  // the animator, and the second must then be skipped.
  StepFor(*world, 0.5f);
  EXPECT_FALSE(anim->Enabled());
  EXPECT_EQ(probe->calls, 1);
  float y = body->GetTransform().LocalPosition().y;
  StepFor(*world, 1);
  EXPECT_EQ(probe->calls, 1);
  EXPECT_FLOAT_EQ(body->GetTransform().LocalPosition().y, y);
}

TEST_F(AnimatorTest, LoopingEventsFireEveryCycleEvenWithinOneLongFrame) {
  assets.Write("animations/fast.controller.json", R"({
    "clips": {"Spin": {"loop": true, "length": 0.125,
                       "events": [{"time": 0, "function": "Attack_Effect"}, {"time": 0.125, "function": "_Override_Speed"}]}},
    "states": [{"name": "Spin", "clip": "Spin"}]})");
  Load(EnemyScene("fast"));
  // One step covers two full cycles of 0.125 s. These lengths are exact in binary, so events on a
  // cycle's boundary do not depend on rounding.
  world->Step(0.25f);
  EXPECT_EQ(CallsOf("Attack_Effect"), 3);    // at 0, 0.125 and 0.25
  EXPECT_EQ(CallsOf("_Override_Speed"), 2);  // at the end of each of the two cycles
  // One further cycle adds one call of each event; the boundary at 0.25 s is not counted again.
  world->Step(0.125f);
  EXPECT_EQ(CallsOf("Attack_Effect"), 4);
  EXPECT_EQ(CallsOf("_Override_Speed"), 3);
}

// Listed before the Animator, so its Awake runs first.
class WalkAtOnce final : public Script {
 public:
  // The value must survive the Animator's own Awake, which comes later.
  void Awake() override { GetEntity().GetComponent<Animator>()->SetBool("isWalk", true); }
};

TEST_F(AnimatorTest, ScriptsMaySetParametersBeforeTheAnimatorIsAwake) {
  TypeRegistry::Global().RegisterComponent<WalkAtOnce>("WalkAtOnce");
  LogCapture log;
  Animator* anim = Load(EnemyScene("enemy", R"({"type": "WalkAtOnce"})"));
  world->Step(kFrame);
  // A single step reaches Walk, so the early value was kept and used for the first transition.
  EXPECT_EQ(anim->CurrentStateName(), "Walk");
  EXPECT_EQ(log.All().find("unknown parameter"), std::string::npos) << log.All();
}

TEST_F(AnimatorTest, UnknownParameterIsIgnoredWithAWarning) {
  Animator* anim = Load(EnemyScene("enemy"));
  // Capturing starts after the load, so only lines caused by the calls below are searched.
  LogCapture log;
  anim->SetBool("isRun", true);
  // An unknown name reads as false, even right after it was set to true.
  EXPECT_FALSE(anim->GetBool("isRun"));
  EXPECT_NE(log.All().find("unknown parameter \"isRun\""), std::string::npos) << log.All();
}

}  // namespace
