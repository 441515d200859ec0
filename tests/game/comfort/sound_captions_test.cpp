// Captions of what is heard: where a sound comes from (side, floor, room), how long a line
// stays, loops that swell from silence, and nothing at all while captions are off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/comfort/sound_captions.h"
#include "game/game_types.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace {

using namespace Platform;
using Com::Vostrane::Comfort::Sound_Captions;

constexpr float kFrame = 1.0f / 60;

// The ears at head height facing +Z; a door, footsteps on the floor, a 2D heartbeat loop and
// a 2D thunder source; captions shown 1 s and faded over 1 s. `extra`: more entities.
std::string Scene(const std::string& extra = "") {
  return R"({"entities": [
  {"id": 1, "name": "Ears", "tag": "MainCamera", "position": [0, 1.6, 0]},
  {"id": 2, "name": "Door", "position": [0, 1, 5], "components": [{"type": "AudioSource",
    "fields": {"clip": "door_creak", "spatialBlend": 1}}]},
  {"id": 3, "name": "Steps", "position": [0, 0, -4], "components": [{"type": "AudioSource",
    "fields": {"clip": "footsteps_loop", "loop": true, "spatialBlend": 1, "maxDistance": 30}}]},
  {"id": 4, "name": "Heart", "components": [{"type": "AudioSource",
    "fields": {"clip": "heartbeat_loop", "loop": true, "volume": 0}}]},
  {"id": 5, "name": "Sky", "position": [40, 9, 40], "components": [{"type": "AudioSource", "fields": {"clip": "thunder_2"}}]},
  {"id": 6, "name": "Own Steps", "parent": 1, "components": [{"type": "AudioSource",
    "fields": {"clip": "footsteps_loop", "loop": true}}]},
  {"id": 7, "name": "Caption Back", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]},
  {"id": 8, "name": "Caption Text", "components": [{"type": "RectTransform"}, {"type": "TextLabel"}]},
  {"id": 9, "name": "Captions", "components": [{"type": "Sound_Captions", "fields": {
    "_Captions": [{"clip": "door_creak", "text": "a door creaks"}, {"clip": "footsteps", "text": "footsteps", "placedOnly": true},
                  {"clip": "heartbeat", "text": "heartbeat"}, {"clip": "thunder", "text": "thunder"},
                  {"clip": "glass_clink", "text": "glass breaks"}],
    "_Caption_Text": {"entity": 8}, "_Caption_Back": {"entity": 7}, "_Show_Seconds": 1, "_Fade_Seconds": 1,
    "_Max_Lines": 3}}]})" +
         extra + "]}";
}

class SoundCaptionsTest : public ::testing::Test {
 protected:
  void Load(const std::string& scene = Scene()) {
    Com::Vostrane::RegisterGameTypes();
    ASSERT_TRUE(world.LoadSceneFromText(scene, "captions.json")) << world.LastError();
    captions = world.GetScene().FindFirst<Sound_Captions>();
    ASSERT_NE(captions, nullptr);
    captions->isCaptionsOn = true;
    Step();
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) world.Step(kFrame);
  }
  AudioSource* Source(const char* name) { return world.GetScene().FindByName(name)->GetComponent<AudioSource>(); }
  Entity* Ears() { return world.GetScene().FindByName("Ears"); }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& l : captions->Lines()) out.push_back(l.text);
    return out;
  }
  const std::string& LabelText() {
    return world.GetScene().FindByName("Caption Text")->GetComponent<TextLabel>()->Text();
  }
  // What a door at `at` is captioned, heard by ears turned `yaw` degrees.
  std::string DoorFrom(Vec3 at, float yaw = 0, float blend = 1) {
    Ears()->GetTransform().SetRotation(Quat::Euler(0, yaw, 0));
    AudioSource* door = Source("Door");
    door->GetTransform().SetPosition(at);
    door->SetSpatialBlend(blend);
    door->Play();
    std::string text = captions->Lines().empty() ? "" : captions->Lines().back().text;
    door->Stop();
    Step(200);  // let the line go
    return text;
  }

  World world{WorldOptions{}};
  Sound_Captions* captions = nullptr;
};

TEST_F(SoundCaptionsTest, ASoundIsPlacedByItsSideAndFloorAsTheEarsFaceIt) {
  Load();
  struct Case {
    Vec3 at;
    float yaw, blend;
    const char* want;
  };
  const Case cases[] = {
      {{0, 1, 5}, 0, 1, "[a door creaks, ahead]"},
      {{0, 1, -5}, 0, 1, "[a door creaks, behind you]"},
      {{-5, 1, 0.5f}, 0, 1, "[a door creaks, to the left]"},
      {{5, 1, -0.5f}, 0, 1, "[a door creaks, to the right]"},
      {{4, 1, 3}, 0, 1, "[a door creaks, to the right]"},  // 53 degrees off the nose
      {{2, 1, 4}, 0, 1, "[a door creaks, ahead]"},         // 27 degrees
      // Turned to face +X, what was ahead is on the left.
      {{0, 1, 5}, 90, 1, "[a door creaks, to the left]"},
      {{5, 1, 0}, 90, 1, "[a door creaks, ahead]"},
      // Without rooms, by height: above the ceiling or below the floor.
      {{0, 4.2f, 3}, 0, 1, "[a door creaks, upstairs, ahead]"},
      {{0, -1.5f, -3}, 0, 1, "[a door creaks, downstairs, behind you]"},
      {{0.3f, 1, 0.2f}, 0, 1, "[a door creaks, close by]"},
      // A sound mixed at the ears has no place.
      {{0, 1, -5}, 0, 0, "[a door creaks]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z << " yaw " << c.yaw);
    EXPECT_EQ(DoorFrom(c.at, c.yaw, c.blend), c.want);
  }
}

// Rooms: "Room <name>" with a "<name> Bounds" box (a box collider's, or the child's own unit
// box scaled); the attic is a storey up.
TEST_F(SoundCaptionsTest, RoomsNameWhereASoundIsAndTellTheFloor) {
  Load(Scene(R"(,
    {"id": 20, "name": "Room Hall"},
    {"id": 21, "name": "Hall Bounds", "parent": 20, "position": [0, 1.4, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [6, 2.8, 6], "isTrigger": true}}]},
    {"id": 22, "name": "Room Kitchen"},
    {"id": 23, "name": "Kitchen Bounds", "parent": 22, "position": [-6, 1.4, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [6, 2.8, 6], "isTrigger": true}}]},
    {"id": 24, "name": "Room Attic"},
    {"id": 25, "name": "Attic Bounds", "parent": 24, "position": [0, 4.2, 0], "scale": [6, 2.8, 6]},
    {"id": 26, "name": "Room Cellar"})"));
  struct Case {
    Vec3 at;
    const char* want;
  };
  const Case cases[] = {
      {{-6, 0.5f, 0}, "[a door creaks, kitchen, to the left]"},
      {{0, 3.2f, 2}, "[a door creaks, upstairs, attic, ahead]"},
      // In the ears' own room: no room name, and a high shelf is not upstairs.
      {{0, 2.7f, -2}, "[a door creaks, behind you]"},
      // In no room at all: placed by height and side alone.
      {{0, 1, 9}, "[a door creaks, ahead]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.y << "," << c.at.z);
    EXPECT_EQ(DoorFrom(c.at), c.want);
  }
  // Ears in the attic: the hall is downstairs.
  Ears()->GetTransform().SetPosition(Vec3{0, 4.4f, 0});
  EXPECT_EQ(DoorFrom({0, 0.5f, -2}), "[a door creaks, downstairs, hall, behind you]");
}

TEST_F(SoundCaptionsTest, ALineStaysItsTimeThenFadesAndGoes) {
  Load();
  Source("Sky")->PlayOneShot(AudioClipName{"thunder_2"});
  ASSERT_EQ(Texts(), std::vector<std::string>{"[thunder]"});
  Step();
  EXPECT_EQ(LabelText(), "<color=#ffffffff>[thunder]</color>");
  const Image* back = world.GetScene().FindByName("Caption Back")->GetComponent<Image>();
  EXPECT_GT(back->GetColor().a, 0.3f);
  Step(59 + 30);  // one second shown, then half the fade
  ASSERT_EQ(captions->Lines().size(), 1u);
  const float alpha = captions->LineAlpha(captions->Lines()[0]);
  EXPECT_GT(alpha, 0.3f);
  EXPECT_LT(alpha, 0.7f);
  EXPECT_NE(LabelText().find("<color=#ffffff"), std::string::npos);
  EXPECT_EQ(LabelText().find("ff>[thunder]"), std::string::npos) << LabelText();
  Step(32);
  EXPECT_TRUE(captions->Lines().empty());
  EXPECT_EQ(LabelText(), "");
  EXPECT_FLOAT_EQ(back->GetColor().a, 0.0f);
}

TEST_F(SoundCaptionsTest, OffShowsNothingPausedHidesAndSwitchingOffClears) {
  Load();
  captions->isCaptionsOn = false;
  Source("Door")->Play();
  Source("Sky")->PlayOneShot(AudioClipName{"thunder_1"});
  Step();
  EXPECT_TRUE(captions->Lines().empty());
  EXPECT_EQ(LabelText(), "");

  captions->isCaptionsOn = true;
  Source("Door")->Play();
  Step();
  EXPECT_FALSE(captions->Lines().empty());
  // Paused: out of sight, but kept.
  world.GetTime().SetTimeScale(0);
  Step();
  EXPECT_EQ(LabelText(), "");
  world.GetTime().SetTimeScale(1);
  Step();
  EXPECT_EQ(LabelText(), "<color=#ffffffff>[a door creaks, ahead]</color>");
  captions->isCaptionsOn = false;
  Step();
  EXPECT_TRUE(captions->Lines().empty());
  EXPECT_EQ(LabelText(), "");
}

// The heartbeat plays silent all game and swells when he is near: its line comes with the
// swell, stays while it is heard and goes after it stops.
TEST_F(SoundCaptionsTest, ALoopIsCaptionedWhileItIsHeard) {
  Load();
  AudioSource* heart = Source("Heart");
  heart->Play();
  Step(10);
  EXPECT_TRUE(captions->Lines().empty());
  heart->SetVolume(0.3f);
  Step();
  EXPECT_EQ(Texts(), std::vector<std::string>{"[heartbeat]"});
  Step(300);  // far past the shown time: still sounding, still there
  ASSERT_EQ(Texts(), std::vector<std::string>{"[heartbeat]"});
  EXPECT_FLOAT_EQ(captions->LineAlpha(captions->Lines()[0]), 1.0f);
  heart->SetVolume(0);
  Step(121);
  EXPECT_TRUE(captions->Lines().empty());
}

TEST_F(SoundCaptionsTest, OneLinePerSoundFollowingItsSourceAndOnlyForNamedClips) {
  Load();
  // The player's own steps (at the ears, 2D) are not news; someone else's are.
  Source("Own Steps")->Play();
  Step();
  EXPECT_TRUE(captions->Lines().empty());
  AudioSource* steps = Source("Steps");
  steps->Play();
  Step();
  EXPECT_EQ(Texts(), std::vector<std::string>{"[footsteps, behind you]"});
  // Moving round to the left: the same line, new words within a quarter second.
  steps->GetTransform().SetPosition(Vec3{-4, 0, 0});
  Step(16);
  EXPECT_EQ(Texts(), std::vector<std::string>{"[footsteps, to the left]"});
  // Out of its reach it is not heard.
  steps->GetTransform().SetPosition(Vec3{-40, 0, 0});
  Step(121);
  EXPECT_TRUE(captions->Lines().empty());
  steps->Stop();

  // Clips not in the table, or only sharing the start of a name, say nothing.
  AudioSource::PlayClipAtPoint(world, AudioClipName{"beep"}, Vec3{1, 1, 1});
  AudioSource::PlayClipAtPoint(world, AudioClipName{"glass_clink"}, Vec3{0, 1, 3});
  EXPECT_EQ(Texts(), std::vector<std::string>{"[glass breaks, ahead]"});
  // At most _Max_Lines: the oldest gives way.
  AudioSource::PlayClipAtPoint(world, AudioClipName{"door_creak"}, Vec3{0, 1, -3});
  AudioSource::PlayClipAtPoint(world, AudioClipName{"thunder_4"}, Vec3{3, 1, 0});
  AudioSource::PlayClipAtPoint(world, AudioClipName{"door_creak"}, Vec3{-3, 1, 0});
  EXPECT_EQ(Texts(), (std::vector<std::string>{"[a door creaks, behind you]", "[thunder, to the right]",
                                               "[a door creaks, to the left]"}));
}

}  // namespace

namespace {

TEST(SoundCaptionsFile, ImpossibleTimesAndLineCountsAreRefusedWithTheirPlace) {
  Com::Vostrane::RegisterGameTypes();
  for (const char* field : {R"("_Max_Lines": 0)", R"("_Show_Seconds": -1)", R"("_Fade_Seconds": -0.5)"}) {
    SCOPED_TRACE(field);
    Platform::World world{Platform::WorldOptions{}};
    const std::string scene =
        std::string(R"({"entities": [{"id": 3, "name": "Captions", "components": [{"type": "Sound_Captions", "fields": {)") +
        field + "}}]}]}";
    EXPECT_FALSE(world.LoadSceneFromText(scene, "bad_captions.json"));
    const std::string name = std::string(field).substr(1, std::string(field).find('"', 1) - 1);
    for (const std::string& part : {std::string("bad_captions.json"), std::string("Captions"), name})
      EXPECT_NE(world.LastError().find(part), std::string::npos) << part << " in " << world.LastError();
  }
}

}  // namespace
