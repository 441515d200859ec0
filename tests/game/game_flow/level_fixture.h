// A small level for the game-flow tests: the manager with its intro parts, the control entity,
// the player, an inert enemy (no tuning asset), both escape routes, and spawn points 20-25.
#pragma once

#include <string>

#include "game/game_types.h"
#include "platform/core/world.h"

namespace GameFlowTest {

constexpr float kFrame = 1.0f / 60.0f;

inline Platform::WorldOptions Options(uint64_t seed = 7) {
  Platform::WorldOptions o;
  o.assetsDir = std::string(HX_TEST_DIR) + "/game/game_flow/fixtures";
  o.seeded = true;
  o.seed = seed;
  return o;
}

// `managerFields`: extra fields of the GameManager, as JSON members with a leading comma.
inline std::string LevelScene(const std::string& managerFields = "") {
  return R"({"entities": [
    {"id": 1, "name": "Game", "components": [
      {"type": "GameManager", "fields": {
        "s_CutScenes": {"asset": "Day_Intro"}, "CutSceneBG": {"entity": 11},
        "CutSceneText": {"entity": 12}, "_Main_UI": {"entity": 10},
        "g_Extra_Life_Ui": {"entity": 14}, "c_Slider": {"entity": 13}, "c_DropDown": {"entity": 15})" +
         managerFields + R"(}},
      {"type": "TimelinePlayer"}, {"type": "AudioSource"}]},
    {"id": 2, "name": "Controls", "components": [{"type": "Cross_Input"}, {"type": "TouchPad"}]},
    {"id": 3, "name": "Player", "tag": "Player", "components": [{"type": "Movement"}, {"type": "CharacterBody"}]},
    {"id": 4, "name": "Enemy", "position": [3, 0, 4], "components": [{"type": "AI_BASE_CLASS"}]},
    {"id": 5, "name": "Main_Door", "components": [{"type": "Main_Door_Controller"}]},
    {"id": 6, "name": "Garage", "components": [{"type": "Garage_Shutter"}]},
    {"id": 10, "name": "Main_UI"},
    {"id": 11, "name": "CutSceneBG", "components": [{"type": "Image", "fields": {"color": [0, 0, 0, 0]}}]},
    {"id": 12, "name": "CutSceneText", "components": [{"type": "TextLabel"}]},
    {"id": 13, "name": "Sensitivity", "components": [{"type": "Slider", "fields": {"minValue": 0, "maxValue": 10}}]},
    {"id": 14, "name": "Extra_Life"},
    {"id": 15, "name": "Quality", "components": [{"type": "Dropdown"}]},
    {"id": 20, "name": "P20", "position": [1, 0, 0], "rotation": [0, 30, 0], "components": [{"type": "SpownPoint"}]},
    {"id": 21, "name": "P21", "position": [2, 0, 0], "rotation": [0, 60, 0], "components": [{"type": "SpownPoint"}]},
    {"id": 22, "name": "P22", "position": [3, 1, 0], "components": [{"type": "SpownPoint"}]},
    {"id": 23, "name": "P23", "position": [4, 0, 2], "components": [{"type": "SpownPoint"}]},
    {"id": 26, "name": "Room", "position": [0, 0, 10], "rotation": [0, 90, 0]},
    {"id": 24, "name": "P24", "position": [5, 0, 0], "parent": 26, "components": [{"type": "SpownPoint"}]},
    {"id": 25, "name": "P25", "position": [6, 2, 0], "components": [{"type": "SpownPoint"}]}
  ]})";
}

// Steps until `done` holds; returns the frames stepped, or -1 after `maxFrames`.
template <class Pred>
int StepUntil(Platform::World& world, Pred done, int maxFrames = 2000) {
  for (int i = 1; i <= maxFrames; ++i) {
    world.Step(kFrame);
    if (done()) return i;
  }
  return -1;
}

}  // namespace GameFlowTest
