// Helpers for the interaction tests: a small room with the player's interaction parts (input,
// look ray, controller, the hand under the camera, the UI it switches), whatever the case puts
// in front of the camera, and frames of real key input.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/game_types.h"
#include "game/interaction/call_methods.h"
#include "game/interaction/left_hand.h"
#include "game/interaction/read_ray.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/input/input_frame.h"
#include "platform/input/input_system.h"
#include "platform/ui/text_label.h"

namespace InteractionTest {

constexpr float kFrame = 1.0f / 60.0f;

// Ids of the fixture's own entities.
constexpr int kPlayer = 2;
constexpr int kCamera = 3;
constexpr int kHand = 4;
constexpr int kBar = 10;
constexpr int kIcon = 11;
constexpr int kHotKey = 12;
constexpr int kUnlockKey = 13;
constexpr int kFireKey = 14;
constexpr int kDropKey = 15;
constexpr int kMessage = 16;
constexpr int kInfo = 17;
constexpr int kSecondCamera = 18;
constexpr int kAmmo1 = 19;
constexpr int kAmmo2 = 20;
// The camera stands here and looks along +z; a target 1.5 m ahead sits on its centre line.
const Platform::Vec3 kEye{0, 1.5f, 0};

inline std::string Num(float v) { return std::to_string(v); }
inline std::string Vec(Platform::Vec3 v) { return "[" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + "]"; }

// A box target in front of the camera: its centre `distance` ahead on the view's centre line.
inline std::string Target(int id, const std::string& name, const std::string& comps, float distance = 1.5f,
                          const std::string& layer = "Interactable", const std::string& tag = "Untagged",
                          float size = 0.4f) {
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "tag": ")" + tag + R"(", "layer": ")" +
         layer + R"(", "position": )" + Vec(kEye + Platform::Vec3{0, 0, distance}) +
         R"(, "components": [{"type": "BoxCollider", "fields": {"size": )" + Vec({size, size, size}) + "}}" +
         (comps.empty() ? "" : ", " + comps) + "]}";
}

// A pickable item named `item` (entity "item(Clone)"), `parent` 0 for the scene root.
// Its origin is the middle of its box, so its downward ray starts above what it rests on.
inline std::string Item(int id, const std::string& item, Platform::Vec3 at, int parent = 0,
                        const std::string& extra = "", bool free = true) {
  return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + item + R"x((Clone)", "tag": "Pick_Up", "layer": "Item",)x" +
         (parent ? R"( "parent": )" + std::to_string(parent) + "," : "") + R"( "position": )" + Vec(at) +
         R"(, "components": [{"type": "BoxCollider", "fields": {"size": [0.2, 0.1, 0.2]}},
           {"type": "Rigidbody", "fields": {"mass": 0.5}},
           {"type": "Controll_Object", "fields": {"Object_Name": ")" + item +
         R"(", "l_Layer": ["Ground", "Interactable"], "Ray_Lenght": 0.1, "isSet_Parent_To_Cabinet": )" +
         (free ? "true" : "false") + "}}" + extra + "]}, " +
         R"({"id": )" + std::to_string(id + 1) + R"(, "name": "Marker", "parent": )" + std::to_string(id) +
         R"(, "components": [{"type": "ParticleSystem", "fields": {"playOnAwake": false, "emitterFile": "item_marker"}}]})";
}
// The same item already in the hand when the level starts.
inline std::string Held(int id, const std::string& item, const std::string& extra = "") {
  return Item(id, item, {0, 0, 0}, kHand, extra, false);
}

inline std::string Room(const std::string& extra, const std::string& look = R"(["Default", "Interactable", "Item", "Door"])") {
  std::string s = R"({"scene": "Fixture", "entities": [
    {"id": 1, "name": "Controls", "components": [{"type": "Cross_Input", "fields": {"_MouseSensitivity": 5}}]},
    {"id": 2, "name": "Player", "tag": "Player", "layer": "Player", "components": [
      {"type": "Read_Ray", "fields": {"Ray_Range": 2, "mLayer": )" + look + R"(}},
      {"type": "Call_Methods", "fields": {"c_Progress_Bar": {"entity": 10}, "c_Interactive_Icon": {"entity": 11},
        "ui_HotKey": {"entity": 12}, "ui_Unlock_Key": {"entity": 13}, "ui_Fire_Key": {"entity": 14},
        "btn_Drop_Key": {"entity": 15}, "t_Need_Text_Show": {"entity": 16}, "t_Info_Text": {"entity": 17},
        "_Secondary_Camera": {"entity": 18}, "_Shot_gun_Ammo_UI_1": {"entity": 19}, "_Shot_gun_Ammo_UI_2": {"entity": 20},
        "_Shotgun_Fire_Sound": "shotgun_fire", "_Shotgun_Reload_Sound": "shotgun_reload", "_Shotgun_Empty": "empty_click",
        "_Force": 2, "_Weapon_Ray_Cast_Max_Distance": 30}}]},
    {"id": 3, "name": "Main Camera", "tag": "MainCamera", "parent": 2, "position": [0, 1.5, 0],
     "components": [{"type": "Camera", "fields": {"nearClip": 0.05}}]},
    {"id": 4, "name": "Hand", "parent": 3, "position": [0.3, -0.3, 0.4],
     "components": [{"type": "Left_Hand", "fields": {"Drop_Force": 1}}]},
    {"id": 5, "name": "Floor", "layer": "Ground", "position": [0, -0.5, 0],
     "components": [{"type": "BoxCollider", "fields": {"size": [40, 1, 40]}}]},
    {"id": 10, "name": "Bar", "active": false, "components": [{"type": "Image", "fields": {"fillMethod": "horizontal"}}]},
    {"id": 11, "name": "Icon", "active": false, "components": [{"type": "Image"}]},
    {"id": 12, "name": "HotKey", "active": false}, {"id": 13, "name": "UnlockKey", "active": false},
    {"id": 14, "name": "FireKey", "active": false}, {"id": 15, "name": "DropKey", "active": false},
    {"id": 16, "name": "Message", "active": false, "components": [{"type": "TextLabel"}]},
    {"id": 17, "name": "Info", "components": [{"type": "TextLabel"}]},
    {"id": 18, "name": "SecondCamera"},
    {"id": 19, "name": "Ammo1", "active": false}, {"id": 20, "name": "Ammo2", "active": false})";
  if (!extra.empty()) s += ",\n" + extra;
  return s + "]}";
}

struct Fixture {
  std::unique_ptr<Platform::World> world;
  Com::Vostrane::Player::Call_Methods* cm = nullptr;
  Com::Vostrane::Player::Read_Ray* ray = nullptr;
  Com::Vostrane::Player::Left_Hand* hand = nullptr;

  Platform::Scene& Scene() { return world->GetScene(); }
  Platform::Entity* E(int id) { return world->GetScene().FindById(id); }
  Platform::Entity* Named(const std::string& n) { return world->GetScene().FindByName(n); }
  bool Shown(int id) { return E(id)->ActiveSelf(); }
  std::string Message() { return E(kMessage)->GetComponent<Platform::TextLabel>()->Text(); }
  template <class T>
  T* On(int id) {
    return E(id)->GetComponent<T>();
  }

  // One frame with these keys going down and up.
  void Step(std::vector<Platform::Key> down = {}, std::vector<Platform::Key> up = {}) {
    Platform::InputFrame f;
    for (Platform::Key k : down) f.down.set(static_cast<size_t>(k));
    for (Platform::Key k : up) f.up.set(static_cast<size_t>(k));
    world->GetOrAddSystem<Platform::InputSystem>().QueueFrame(f);
    world->Step(kFrame);
  }
  void Idle(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // A tap: down in one frame, up in the next; then `after` quiet frames.
  void Tap(Platform::Key k, int after = 2) {
    Step({k});
    Step({}, {k});
    Idle(after);
  }
  void Press(Platform::Key k) { Step({k}); }
  void Release(Platform::Key k) { Step({}, {k}); }
  // Clips of the one-shot sounds playing now.
  std::vector<std::string> OneShots() {
    std::vector<std::string> out;
    for (auto* s : Scene().FindAll<Platform::AudioSource>())
      if (s->IsTemporary()) out.push_back(s->Clip().name);
    return out;
  }
};

inline Fixture Load(const std::string& extra, const std::string& look = R"(["Default", "Interactable", "Item", "Door"])") {
  Com::Vostrane::RegisterGameTypes();
  Platform::WorldOptions o;
  o.assetsDir = std::string(HX_TEST_DIR) + "/game/interaction/fixtures";
  o.seeded = true;
  o.seed = 7;
  Fixture f;
  f.world = std::make_unique<Platform::World>(o);
  EXPECT_TRUE(f.world->LoadSceneFromText(Room(extra, look), "fixture.json")) << f.world->LastError();
  f.cm = f.world->GetScene().FindFirst<Com::Vostrane::Player::Call_Methods>();
  f.ray = f.world->GetScene().FindFirst<Com::Vostrane::Player::Read_Ray>();
  f.hand = f.world->GetScene().FindFirst<Com::Vostrane::Player::Left_Hand>();
  // Start, then the hand takes hold of anything it begins with and names it.
  f.Idle(5);
  return f;
}

}  // namespace InteractionTest
