// The look, sound and caption settings: each one's effect, its store key, persistence across
// starts, and stored values that are refused.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/comfort/comfort_settings.h"
#include "game/comfort/sound_captions.h"
#include "game/game_types.h"
#include "game/player/cross_input.h"
#include "platform/audio/audio_system.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::Comfort::Comfort_Settings;
using Com::Vostrane::Comfort::Sound_Captions;
using Com::Vostrane::InputSystem::Cross_Input;
using S = Comfort_Settings;

constexpr float kFrame = 1.0f / 60;

// The panel's controls with the level's ranges, the camera of the level (65 degrees), the
// controls entity and the captions.
const char* kScene = R"({"entities": [
  {"id": 1, "name": "Controls", "components": [{"type": "TouchPad"},
    {"type": "Cross_Input", "fields": {"_MouseSensitivity": 1}}]},
  {"id": 2, "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera", "fields": {"fieldOfView": 65}}]},
  {"id": 3, "name": "Captions", "components": [{"type": "Sound_Captions"}]},
  {"id": 10, "name": "Invert", "components": [{"type": "Dropdown", "fields": {"options": ["Off", "On"]}}]},
  {"id": 11, "name": "Fov", "components": [{"type": "Slider", "fields": {"minValue": 40, "maxValue": 110, "value": 65, "wholeNumbers": true}}]},
  {"id": 12, "name": "Master", "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 1}}]},
  {"id": 13, "name": "Effects", "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 1}}]},
  {"id": 14, "name": "Ambience", "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "value": 1}}]},
  {"id": 15, "name": "Brightness", "components": [{"type": "Slider", "fields": {"minValue": 0.5, "maxValue": 2, "value": 1}}]},
  {"id": 16, "name": "Captions On", "components": [{"type": "Dropdown", "fields": {"options": ["Off", "On"]}}]},
  {"id": 17, "name": "Caption Size", "components": [{"type": "Slider", "fields": {"minValue": 16, "maxValue": 48, "value": 24, "wholeNumbers": true}}]},
  {"id": 21, "name": "Fov Value", "components": [{"type": "TextLabel"}]},
  {"id": 22, "name": "Master Value", "components": [{"type": "TextLabel"}]},
  {"id": 25, "name": "Brightness Value", "components": [{"type": "TextLabel"}]},
  {"id": 30, "name": "Comfort", "components": [{"type": "Comfort_Settings", "fields": {
    "c_Invert_Look": {"entity": 10}, "c_Field_Of_View": {"entity": 11}, "c_Master_Volume": {"entity": 12},
    "c_Effects_Volume": {"entity": 13}, "c_Ambience_Volume": {"entity": 14}, "c_Brightness": {"entity": 15},
    "c_Captions": {"entity": 16}, "c_Caption_Size": {"entity": 17}, "t_Field_Of_View": {"entity": 21},
    "t_Master_Volume": {"entity": 22}, "t_Brightness": {"entity": 25}}}]}
]})";

// The members are public because the Effect readers are functions outside the class that take the
// fixture by reference. Each test gets its own settings folder, and Start can be called repeatedly
// to play the part of a restart: the file in that folder is what carries over from one world to
// the next.
class ComfortSettingsTest : public ::testing::Test {
 public:
  void SetUp() override {
    Com::Vostrane::RegisterGameTypes();
    // The process id and the test's name keep test processes running side by side out of one
    // another's folders; clearing it first drops what an earlier run with the same id may have
    // left.
    dir_ = testing::TempDir() + "comfort_" + std::to_string(getpid()) + "_" +
           testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    // The world works on this folder, so it is gone before the folder is removed.
    world.reset();
    Log::SetSink(nullptr);
    std::filesystem::remove_all(dir_);
  }
  // `entries`: the members of the settings file, e.g. R"("Captions": {"int": 1})".
  void WriteStore(const std::string& entries) { std::ofstream(dir_ + "/settings.json") << "{" << entries << "}"; }
  // A fresh start of the level on the settings folder.
  void Start() {
    // The old world is destroyed before the new one opens the same folder, so two stores are not
    // at work on one file and the new world starts from what is on disk.
    world.reset();
    WorldOptions o;
    o.settingsDir = dir_;
    world = std::make_unique<World>(o);
    ASSERT_TRUE(world->LoadSceneFromText(kScene, "comfort.json")) << world->LastError();
    // The first frame runs the script's start, which applies the stored values, so a test can read
    // the effects right after Start.
    Step();
    comfort = world->GetScene().FindFirst<Comfort_Settings>();
    ASSERT_NE(comfort, nullptr);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world->Step(kFrame);
  }
  // The name must exist in the scene, as the entity is used unchecked. The component may be
  // missing: the result is then null, which is how the control test tells a dropdown from a
  // slider.
  template <class T>
  T* On(const char* name) { return world->GetScene().FindByName(name)->GetComponent<T>(); }
  Camera* Cam() { return On<Camera>("Main Camera"); }
  AudioSystem& Audio() { return world->GetOrAddSystem<AudioSystem>(); }
  RenderSystem& Render() { return world->GetOrAddSystem<RenderSystem>(); }
  Sound_Captions* Captions() { return On<Sound_Captions>("Captions"); }
  Cross_Input* Input() { return On<Cross_Input>("Controls"); }
  std::string Text(const char* name) { return On<TextLabel>(name)->Text(); }

  std::string dir_;
  std::unique_ptr<World> world;
  Comfort_Settings* comfort = nullptr;
};

// What each setting does to the game, read back from the systems it reaches.
struct Effect {
  S::Setting setting;
  // Switches are read as 0 or 1 and the font size as a float, so one comparison serves all
  // settings.
  std::function<float(ComfortSettingsTest&)> read;
};

TEST_F(ComfortSettingsTest, NothingStoredChangesNothingAndStoresNothing) {
  Start();
  Step(5);
  EXPECT_FLOAT_EQ(Cam()->fieldOfView, 65.0f);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 1.0f);
  EXPECT_FLOAT_EQ(Audio().BusVolume(AudioBus::Effects), 1.0f);
  EXPECT_FLOAT_EQ(Audio().BusVolume(AudioBus::Ambience), 1.0f);
  EXPECT_FLOAT_EQ(Render().Gamma(), 1.0f);
  EXPECT_FALSE(Input()->isInvertLook);
  EXPECT_FALSE(Captions()->isCaptionsOn);
  EXPECT_EQ(Captions()->_Font_Size, 24);
  // The panel shows what is in force.
  EXPECT_FLOAT_EQ(On<Slider>("Fov")->Value(), 65.0f);
  EXPECT_EQ(Text("Fov Value"), "65");
  EXPECT_EQ(Text("Master Value"), "100%");
  EXPECT_EQ(Text("Brightness Value"), "100%");
  for (int i = 0; i < S::kCount; ++i) EXPECT_FALSE(world->Settings().HasKey(S::EntryOf(S::Setting(i)).key));
  // Destroyed before the look at the disk, so a write made at shutdown would be found too.
  world.reset();
  EXPECT_FALSE(std::filesystem::exists(dir_ + "/settings.json"));
}

TEST_F(ComfortSettingsTest, StoredValuesAreAppliedAtStartAndShownOnThePanel) {
  // All the values differ from the scene's, so a setting that was not applied shows up. The mouse
  // sensitivity is in the same file to check that the script leaves it alone.
  WriteStore(R"("InvertLook": {"int": 1}, "FieldOfView": {"float": 90}, "MasterVolume": {"float": 0.5},
    "EffectsVolume": {"float": 0.25}, "AmbienceVolume": {"float": 0}, "Brightness": {"float": 1.6},
    "Captions": {"int": 1}, "CaptionSize": {"float": 36}, "MouseSensitivity": {"float": 7})");
  Start();
  EXPECT_TRUE(Input()->isInvertLook);
  EXPECT_FLOAT_EQ(Cam()->fieldOfView, 90.0f);
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.5f);
  EXPECT_FLOAT_EQ(Audio().BusVolume(AudioBus::Effects), 0.25f);
  EXPECT_FLOAT_EQ(Audio().BusVolume(AudioBus::Ambience), 0.0f);
  EXPECT_FLOAT_EQ(Render().Gamma(), 1.6f);
  EXPECT_FLOAT_EQ(Render().Gather(64, 36).gamma, 1.6f);
  EXPECT_TRUE(Captions()->isCaptionsOn);
  EXPECT_EQ(Captions()->_Font_Size, 36);
  EXPECT_EQ(On<Dropdown>("Invert")->Value(), 1);
  EXPECT_EQ(On<Dropdown>("Captions On")->Value(), 1);
  EXPECT_FLOAT_EQ(On<Slider>("Effects")->Value(), 0.25f);
  EXPECT_FLOAT_EQ(On<Slider>("Caption Size")->Value(), 36.0f);
  // The angle is shown as a plain whole number, the other two as percentages: 0.5 gives 50% and
  // 1.6 gives 160%.
  EXPECT_EQ(Text("Fov Value"), "90");
  EXPECT_EQ(Text("Master Value"), "50%");
  EXPECT_EQ(Text("Brightness Value"), "160%");
  // Read only: nothing it was given changes in the store, the sensitivity included.
  EXPECT_FLOAT_EQ(world->Settings().GetFloat("MouseSensitivity"), 7.0f);
  EXPECT_FLOAT_EQ(world->Settings().GetFloat("FieldOfView"), 90.0f);
}

// The menus hold the script without any panel: what is stored is in force from the start.
TEST_F(ComfortSettingsTest, WithoutThePanelTheStoredValuesStillApply) {
  WriteStore(R"("MasterVolume": {"float": 0.3}, "AmbienceVolume": {"float": 0.6}, "Brightness": {"float": 1.2})");
  WorldOptions o;
  o.settingsDir = dir_;
  world = std::make_unique<World>(o);
  // Besides the panel this scene lacks a camera, the look controls and the captions, so the script
  // has to cope without those targets as well.
  ASSERT_TRUE(world->LoadSceneFromText(R"({"entities": [{"id": 1, "name": "Comfort", "components": [
    {"type": "Comfort_Settings"}]}]})", "menu.json")) << world->LastError();
  Step();
  EXPECT_FLOAT_EQ(Audio().MasterVolume(), 0.3f);
  EXPECT_FLOAT_EQ(Audio().BusVolume(AudioBus::Effects), 1.0f);
  EXPECT_FLOAT_EQ(Audio().BusVolume(AudioBus::Ambience), 0.6f);
  EXPECT_FLOAT_EQ(Render().Gamma(), 1.2f);
}

// Moving a control applies at once, stores under the setting's key, and the next start has it.
TEST_F(ComfortSettingsTest, AChangedControlIsAppliedLiveStoredAndReadAtTheNextStart) {
  struct Case {
    const char* control;
    float value;
    Effect effect;
  };
  // The values lie inside the controls' ranges, so no limit alters them, and they differ from the
  // defaults. For a dropdown the value is the option's index, with 1 meaning On.
  const std::vector<Case> cases = {
      {"Invert", 1, {S::InvertLook, [](ComfortSettingsTest& t) { return t.Input()->isInvertLook ? 1.0f : 0.0f; }}},
      {"Fov", 80, {S::FieldOfView, [](ComfortSettingsTest& t) { return t.Cam()->fieldOfView; }}},
      {"Master", 0.3f, {S::MasterVolume, [](ComfortSettingsTest& t) { return t.Audio().MasterVolume(); }}},
      {"Effects", 0.6f, {S::EffectsVolume, [](ComfortSettingsTest& t) { return t.Audio().BusVolume(AudioBus::Effects); }}},
      {"Ambience", 0.2f,
       {S::AmbienceVolume, [](ComfortSettingsTest& t) { return t.Audio().BusVolume(AudioBus::Ambience); }}},
      {"Brightness", 0.8f, {S::Brightness, [](ComfortSettingsTest& t) { return t.Render().Gamma(); }}},
      {"Captions On", 1,
       {S::Captions, [](ComfortSettingsTest& t) { return t.Captions()->isCaptionsOn ? 1.0f : 0.0f; }}},
      {"Caption Size", 40,
       {S::CaptionSize, [](ComfortSettingsTest& t) { return static_cast<float>(t.Captions()->_Font_Size); }}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    // Takes away what the previous case stored, so it does not carry over into this one.
    std::filesystem::remove(dir_ + "/settings.json");
    Start();
    const float before = c.effect.read(*this);
    // If the setting already had the new value, the checks below would pass without any change
    // taking place.
    EXPECT_NE(before, c.value);
    if (auto* d = On<Dropdown>(c.control)) d->SetValue(static_cast<int>(c.value));
    else On<Slider>(c.control)->SetValue(c.value);
    Step();
    EXPECT_FLOAT_EQ(c.effect.read(*this), c.value);
    EXPECT_FLOAT_EQ(comfort->Value(c.effect.setting), c.value);
    // The fallback of -1 is none of the values in the table, so a missing key cannot pass.
    EXPECT_FLOAT_EQ(world->Settings().GetFloat(S::EntryOf(c.effect.setting).key, -1), c.value);

    // The first world is gone after this, so the value can come only from the file.
    Start();
    EXPECT_FLOAT_EQ(c.effect.read(*this), c.value) << "not read back at the next start";
  }
}

TEST_F(ComfortSettingsTest, BadStoredValuesAreDroppedWithAWarningAndTheDefaultUsed) {
  struct Case {
    const char* entry;
    const char* key;
    const char* problem;
    Effect effect;
    float want;
  };
  // The cases take a number above the range, numbers below it, text in place of a number, and
  // switch values other than 0 and 1, the fraction 0.5 included. For example, 500 is over the
  // limit of 110 and is not cut down to 110 but replaced by the default of 65.
  const std::vector<Case> cases = {
      {R"("FieldOfView": {"float": 500})", "FieldOfView", "outside 40 .. 110",
       {S::FieldOfView, [](ComfortSettingsTest& t) { return t.Cam()->fieldOfView; }}, 65},
      {R"("FieldOfView": {"string": "wide"})", "FieldOfView", "not a number",
       {S::FieldOfView, [](ComfortSettingsTest& t) { return t.Cam()->fieldOfView; }}, 65},
      {R"("Brightness": {"float": 0.1})", "Brightness", "outside 0.5 .. 2",
       {S::Brightness, [](ComfortSettingsTest& t) { return t.Render().Gamma(); }}, 1},
      {R"("MasterVolume": {"float": -1})", "MasterVolume", "outside 0 .. 1",
       {S::MasterVolume, [](ComfortSettingsTest& t) { return t.Audio().MasterVolume(); }}, 1},
      {R"("InvertLook": {"int": 2})", "InvertLook", "neither 0 nor 1",
       {S::InvertLook, [](ComfortSettingsTest& t) { return t.Input()->isInvertLook ? 1.0f : 0.0f; }}, 0},
      {R"("Captions": {"float": 0.5})", "Captions", "neither 0 nor 1",
       {S::Captions, [](ComfortSettingsTest& t) { return t.Captions()->isCaptionsOn ? 1.0f : 0.0f; }}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    std::vector<std::string> lines;
    // Set before Start, since the warning comes during it, and removed right after, as it refers
    // to this pass's vector.
    Log::SetSink([&](const std::string& l) { lines.push_back(l); });
    // A good entry beside the bad one, to show that one refusal does not cost the rest of the
    // file.
    WriteStore(std::string(c.entry) + R"(, "MouseSensitivity": {"float": 3})");
    Start();
    Log::SetSink(nullptr);
    EXPECT_FLOAT_EQ(c.effect.read(*this), c.want);
    // One line has to hold the key, the problem and the settings folder together; pieces spread
    // over several lines do not count.
    bool warned = false;
    for (const std::string& l : lines)
      warned = warned || (l.find(c.key) != std::string::npos && l.find(c.problem) != std::string::npos &&
                          l.find(dir_) != std::string::npos);
    EXPECT_TRUE(warned) << (lines.empty() ? "no log line" : lines.back());
    // Dropped from the file too; the other settings stay.
    world.reset();
    // A new store on the same folder reads the file itself, so the entry is seen to be gone from
    // disk and not just from the old world's memory.
    SettingsStore again(dir_);
    EXPECT_FALSE(again.HasKey(c.key));
    EXPECT_FLOAT_EQ(again.GetFloat("MouseSensitivity"), 3.0f);
  }
}

// Invert look flips the sign of the vertical look delta in both schemes, and only that.
TEST_F(ComfortSettingsTest, InvertLookFlipsTheVerticalLookDelta) {
  for (bool invert : {false, true}) {
    for (bool mobile : {false, true}) {
      SCOPED_TRACE(testing::Message() << "invert " << invert << " mobile " << mobile);
      // Without invert this still rewrites the file, as an empty object, so nothing is left from
      // an earlier pass.
      WriteStore(invert ? R"("InvertLook": {"int": 1})" : "");
      Start();
      Cross_Input* in = Input();
      in->isMobile = mobile;
      InputSystem& input = world->GetOrAddSystem<InputSystem>();
      InputFrame f;
      if (mobile) {
        // A finger has to be down before it can move, so the touch begins in a frame of its own.
        // The move is a delta, the same 6 and 4 the mouse axes get below, so both schemes share
        // the expected values.
        f.touches.push_back(TouchEvent{0, TouchEvent::Kind::Began, {1000, 300}, true});
        input.QueueFrame(f);
        Step();
        f.Clear();
        f.touches.push_back(TouchEvent{0, TouchEvent::Kind::MoveBy, {6, 4}, true});
      } else {
        f.axisOverrides.emplace_back("Mouse X", 6.0f);
        f.axisOverrides.emplace_back("Mouse Y", 4.0f);
      }
      input.QueueFrame(f);
      Step();
      const float step = world->GetTime().FixedDeltaTime();
      // The scene's _MouseSensitivity of 1 leaves the numbers unscaled: inverted, a move of (6, 4)
      // gives 6 and -4 times the fixed time step, with x unchanged.
      EXPECT_FLOAT_EQ(in->_Mouse.x, 6 * step);
      EXPECT_FLOAT_EQ(in->_Mouse.y, (invert ? -4 : 4) * step);
    }
  }
}

}  // namespace
