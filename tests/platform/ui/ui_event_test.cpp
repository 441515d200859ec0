// Value-changed targets of the dropdown and the slider: called once per change with the new
// value, from a pointer or from code; never at load; a target that cannot be reached is a
// load error with its place.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_types.h"

using namespace Platform;

namespace {

// Records every call of its operations: "Record 2".
class ValueLog : public Script {
 public:
  // Two operations write to one list under their own names, so a test sees which target was called
  // and in what order.
  ValueLog() {
    RegisterEvent("Record", [this](float v) { calls.push_back("Record " + FormatShortest(v)); });
    RegisterEvent("Other", [this](float v) { calls.push_back("Other " + FormatShortest(v)); });
  }
  std::vector<std::string> calls;
};

// A script that offers nothing by name.
class Mute : public Script {};

using Calls = std::vector<std::string>;

class UiEventTest : public ::testing::Test {
 protected:
  // The types must be registered before a scene is loaded, because the scene text names them. The
  // screen has the canvas's reference size, so one canvas unit is one pixel and the pointer
  // positions can be read off the layout.
  void SetUp() override {
    RegisterUiTypes(TypeRegistry::Global());
    TypeRegistry::Global().RegisterComponent<ValueLog>("Test_ValueLog");
    TypeRegistry::Global().RegisterComponent<Mute>("Test_Mute");
    world_.GetDevice().SetScreenSize(1280, 720);
    input_ = &world_.GetOrAddSystem<InputSystem>();
  }

  // A canvas (1), the target "Manager" (2), a slider (3) from x 440 to 840 at y 560 and a
  // dropdown (4) of three options, 200x50 at the screen's middle right (840..1040, 335..385).
  static std::string Scene(const std::string& sliderTargets, const std::string& dropdownTargets) {
    // Both arguments are whole JSON arrays pasted in as they are, "[]" for no targets. The Manager
    // carries Test_Mute ahead of Test_ValueLog, so a bare operation name has to be found past a
    // script that does not offer it.
    return R"({"entities": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1280, 720]}}]},
      {"id": 2, "name": "Manager", "components": [{"type": "Test_Mute"}, {"type": "Test_ValueLog"}]},
      {"id": 3, "name": "Slider", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 200], "sizeDelta": [400, 40]}}, {"type": "Image"},
        {"type": "Slider", "fields": {"minValue": 1, "maxValue": 11, "value": 3, "wholeNumbers": true,
                                      "onValueChanged": )" +
           sliderTargets + R"(}}]},
      {"id": 4, "name": "Quality", "parent": 1, "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [300, 0], "sizeDelta": [200, 50]}}, {"type": "Image"},
        {"type": "Dropdown", "fields": {"options": ["Low", "Medium", "High"], "value": 1, "onValueChanged": )" +
           dropdownTargets + "}}]}]}";
  }
  // The operation is either bare ("Other") or led by a script type ("Test_ValueLog.Record");
  // entity 2 is the Manager.
  static std::string Target(const std::string& operation, int entity = 2) {
    return R"({"target": {"entity": )" + std::to_string(entity) + R"(}, "operation": ")" + operation + "\"}";
  }

  // Runs one frame. The flags mark the button going down or up in that frame, so a call with
  // neither, after a press, is a held button: a drag or a hold.
  void Mouse(Vec2 p, bool press, bool release) {
    InputFrame f;
    f.hasMousePosition = true;
    f.mousePosition = p;
    if (press) f.down.set(static_cast<size_t>(Key::Mouse0));
    if (release) f.up.set(static_cast<size_t>(Key::Mouse0));
    input_->QueueFrame(f);
    world_.Step(1.0f / 60);
  }
  // Opens the dropdown and presses its row `row`.
  void Pick(int row) {
    Mouse({940, 360}, true, true);
    // The rows hang below the dropdown's lower edge at y 335, 50 pixels each, and 25 more reaches
    // a row's middle: row 2 is pressed at 335 - 100 - 25 = 210.
    Mouse({940, 335.0f - 50.0f * static_cast<float>(row) - 25.0f}, true, true);
  }
  // Empties the log as it reads it, so each check sees just the calls made since the one before.
  Calls TakeCalls() { return std::exchange(Log()->calls, {}); }
  // Looked up by name on each call, so this and TakeCalls need the Manager to be still in the
  // scene.
  ValueLog* Log() { return world_.GetScene().FindByName("Manager")->GetComponent<ValueLog>(); }
  Entity* Named(const std::string& name) { return world_.GetScene().FindByName(name); }

  World world_{WorldOptions{}};
  InputSystem* input_ = nullptr;
};

TEST_F(UiEventTest, DropdownCallsItsTargetsOncePerChange) {
  ASSERT_TRUE(world_.LoadSceneFromText(
      Scene("[]", "[" + Target("Test_ValueLog.Record") + ", " + Target("Other") + "]"), "fixture"))
      << world_.LastError();
  world_.Step(1.0f / 60);
  EXPECT_EQ(TakeCalls(), Calls{}) << "reading the file's value is no change";
  auto* dd = Named("Quality")->GetComponent<Dropdown>();

  Pick(2);
  EXPECT_EQ(dd->Value(), 2);
  EXPECT_EQ(TakeCalls(), (Calls{"Record 2", "Other 2"}));
  Pick(2);
  EXPECT_EQ(TakeCalls(), Calls{}) << "picking the chosen option again changes nothing";

  struct Case {
    int set;
    Calls want;
  };
  // The cases run on from one another, starting at value 2. The second 0 is no change; 99 is held
  // to the last option, 2, and -5 to the first, and the targets get the held value, not the one
  // passed in.
  const Case cases[] = {{0, {"Record 0", "Other 0"}}, {0, {}}, {99, {"Record 2", "Other 2"}}, {-5, {"Record 0", "Other 0"}}};
  for (const Case& c : cases) {
    dd->SetValue(c.set);
    EXPECT_EQ(TakeCalls(), c.want) << "SetValue(" << c.set << ")";
  }
  // Moves the value from 0 to 1 silently; the two new options still have an index 1, so the value
  // stays.
  dd->SetValueWithoutNotify(1);
  dd->SetOptions({"A", "B"});
  EXPECT_EQ(dd->Value(), 1);
  EXPECT_EQ(TakeCalls(), Calls{});

  // A target gone since is skipped.
  world_.GetScene().Destroy(Named("Manager"));
  world_.Step(1.0f / 60);
  // The value has to change even with nobody left to tell. The log went with the Manager, so only
  // the value is checked.
  dd->SetValue(0);
  EXPECT_EQ(dd->Value(), 0);
}

TEST_F(UiEventTest, SliderCallsItsTargetWhileDraggedAndOnSetValue) {
  ASSERT_TRUE(world_.LoadSceneFromText(Scene("[" + Target("Test_ValueLog.Record") + "]", "[]"), "fixture"))
      << world_.LastError();
  world_.Step(1.0f / 60);
  EXPECT_EQ(TakeCalls(), Calls{});
  auto* slider = Named("Slider")->GetComponent<Slider>();
  // Press at 75% of the width, hold still, drag past the end, release.
  Mouse({440 + 300, 560}, true, false);
  Mouse({440 + 300, 560}, false, false);
  Mouse({2000, 560}, false, false);
  Mouse({2000, 560}, false, true);
  EXPECT_EQ(slider->Value(), 11);
  // 75% of the range 1 to 11 is 1 + 0.75 * 10 = 8.5, rounded to 9; past the end is held at 11. The
  // still frame and the release add no call.
  EXPECT_EQ(TakeCalls(), (Calls{"Record 9", "Record 11"}));
  slider->SetValue(11.2f);
  EXPECT_EQ(TakeCalls(), Calls{}) << "rounded to the same whole number";
  slider->SetValue(4.4f);
  EXPECT_EQ(TakeCalls(), Calls{"Record 4"});
  // The silent 6 lies outside the new range, so SetRange pulls it to 5, and that correction calls
  // no target either.
  slider->SetValueWithoutNotify(6);
  slider->SetRange(1, 5);
  EXPECT_EQ(slider->Value(), 5);
  EXPECT_EQ(TakeCalls(), Calls{});
}

TEST_F(UiEventTest, UnreachableTargetIsALoadErrorWithItsPlace) {
  struct Case {
    std::string slider, dropdown;
    std::string place, why;
  };
  // The number in brackets is the target's index in its list: in the second case target 0 is good,
  // so the error points at 1. A wrong script type and a wrong operation give different reasons.
  const Case cases[] = {
      {"[]", "[" + Target("Test_ValueLog.Missing") + "]", "entity 4 (Quality), Dropdown.onValueChanged[0].operation",
       "no script on entity 2 (Manager) offers an operation \"Missing\""},
      {"[]", "[" + Target("Record") + ", " + Target("GameManager.GraphicQuality") + "]",
       "entity 4 (Quality), Dropdown.onValueChanged[1].operation", "there is no GameManager script on entity 2 (Manager)"},
      {"[" + Target("Test_Mute.Record") + "]", "[]", "entity 3 (Slider), Slider.onValueChanged[0].operation",
       "no script on entity 2 (Manager) offers an operation \"Record\""},
      {"[" + Target("Record", 1) + "]", "[]", "entity 3 (Slider), Slider.onValueChanged[0].operation",
       "no script on entity 1 (Canvas) offers"},
      {R"([{"target": null, "operation": "Record"}])", "[]", "Slider.onValueChanged[0].operation", "has no target entity"},
      {R"([{"target": {"entity": 2}}])", "[]", "Slider.onValueChanged[0].operation", "names no operation"},
  };
  for (const Case& c : cases) {
    // Each case loads into a world of its own, so the error read below comes from this load.
    World world{WorldOptions{}};
    EXPECT_FALSE(world.LoadSceneFromText(Scene(c.slider, c.dropdown), "targets.json"));
    const std::string& error = world.LastError();
    // A find from the end limited to position 0 is a "starts with" test: the message opens with
    // the source name given to the load.
    EXPECT_EQ(error.rfind("targets.json:", 0), 0u) << error;
    EXPECT_NE(error.find(c.place), std::string::npos) << error;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
}

}  // namespace
