// Main_Door_Controller: the main door, one of the two ways out. The door is barred by the
// locks below it; once every one of them is unlocked and the player stands in the escape zone
// (a world-aligned box near the door), it stops the enemy, plays its escape timeline and loads
// the main menu half a second before the timeline ends. isEscapeCo tells the game manager.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/sequence.h"

namespace Platform {
class TimelinePlayer;
}
namespace Com::Vostrane::EnemySetup {
class Apply_AI;
}

namespace Com::Vostrane::Player {

class Chain_Lock;
class Wood_Lock;
class PadLock;
class Code_Lock;
class Remote_Lock;

class Main_Door_Controller : public Platform::Script {
 public:
  // Work of one chain lock and its work per frame, copied into every chain by Get_Chains.
  float Set_Timer = 0;
  float _Time = 0;
  std::vector<Platform::Ref<Chain_Lock>> s_Chains;
  std::vector<Platform::Ref<Wood_Lock>> s_Wood;
  Platform::Ref<PadLock> s_PadLock;
  Platform::Ref<Code_Lock> s_Code_Lock;
  Platform::Ref<Remote_Lock> s_Remote_Lock;
  // The escape zone: centre offset from the door along the world axes, and half-extents.
  Platform::Vec3 Box_Offset;
  Platform::Vec3 Box_Size;
  Platform::LayerMask c_Player_Layer;
  Platform::Ref<Platform::TimelinePlayer> c_Director;
  // True from the frame the escape sequence starts; never cleared.
  bool isEscapeCo = false;
  Platform::Ref<EnemySetup::Apply_AI> s_Enemy;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

  // Every lock of the door unlocked: chains, planks, padlock, remote lock, code lock.
  bool isPlayerEscapeByDoor() const;
  // Level preparation: collects the locks on the door and below it and gives every chain the
  // door's work values. Run on the level file by house-escape-level, never during a game.
  void Get_Chains();

  // The escape zone as the check tests it.
  Platform::Vec3 ZoneCenter() const;

 private:
  bool isCheckChainLock() const;
  bool isCheckWoodLock() const;
  Platform::Sequence Escape();
};

}  // namespace Com::Vostrane::Player
