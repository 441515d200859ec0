// Call_Methods: the player's hands-on logic. Each frame it works the shotgun, carries out the
// action key on what the look ray rests on (doors, drawers, the lever, pick-ups, the box and
// safe lids, the piano), drops the held item, shows the keys and icons that fit the target, and
// while the unlock key is held applies the item-use rules: the right item works a lock down or
// is fitted, anything else tells the player what is needed.
#pragma once

#include <string>

#include "game/shared/hands_on.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"
#include "platform/physics/raycast_hit.h"

namespace Platform {
class Animator;
class Entity;
class Image;
class Rigidbody;
class TextLabel;
}  // namespace Platform

namespace Com::Vostrane::InputSystem {
class Cross_Input;
}
namespace Com::Vostrane::EnemySetup {
class AI_BASE_CLASS;
}
namespace Com::Vostrane::Environmet {
class Cabinet_Controller;
class Door;
class Piano;
}  // namespace Com::Vostrane::Environmet

namespace Com::Vostrane::Player {

class Box_Locker;
class CSGO_Escape;
class Chain_Lock;
class Code_Lock;
class Controll_Object;
class Garage_Shutter;
class LOCKBASECLASS;
class Left_Hand;
class PadLock;
class Read_Ray;
class Remote_Lock;
class Safe_Lock;
class Wood_Lock;
class lever_On_Off;

class Call_Methods : public Hands_On {
 public:
  Platform::Ref<InputSystem::Cross_Input> s_Input;
  Platform::Ref<Left_Hand> s_Left_Hand;
  Platform::Ref<Read_Ray> s_Ray;
  Platform::Ref<Chain_Lock> s_Chain_Lock;
  Platform::Ref<Wood_Lock> s_Wood_Lock;
  Platform::Ref<Code_Lock> s_Code_Lock;
  Platform::Ref<PadLock> s_Pad_Lock;
  Platform::Ref<Remote_Lock> s_Remote_Lock;
  Platform::Ref<CSGO_Escape> s_CSGO_Escape;
  Platform::Ref<Garage_Shutter> _Garage_Shutter;
  Platform::Ref<Box_Locker> s_Box_Locker;
  Platform::Ref<Safe_Lock> s_Safe_Locker;
  Platform::Ref<lever_On_Off> s_lever_On_Off;
  Platform::Ref<Environmet::Cabinet_Controller> s_Cabinet_Controller;
  Platform::Ref<Environmet::Piano> s_Piano;
  Platform::Ref<Environmet::Door> s_Door;
  Platform::Ref<Platform::Image> c_Progress_Bar;
  Platform::Ref<Platform::Image> c_Interactive_Icon;
  Platform::Ref<Platform::Entity> ui_HotKey;
  Platform::Ref<Platform::Entity> ui_Unlock_Key;
  Platform::Ref<Platform::Entity> ui_Fire_Key;
  Platform::Ref<Platform::TextLabel> t_Need_Text_Show;
  Platform::Ref<Platform::TextLabel> t_Info_Text;
  Platform::Ref<Platform::Entity> btn_Drop_Key;
  float _Velocity = 0;
  bool isComponent_Getted = false;
  bool isNeedTextShown = false;
  // On at creation so the first frame switches weapon mode off and hides its parts.
  bool isWeapon = true;
  std::string _HAND_OBJECT_NAME;
  Platform::Ref<Controll_Object> s_Controll_Object;
  Platform::AudioClipName _Shotgun_Fire_Sound;
  Platform::AudioClipName _Shotgun_Reload_Sound;
  Platform::AudioClipName _Shotgun_Empty;
  float _Force = 0;
  float _Weapon_Ray_Cast_Max_Distance = 0;
  Platform::Ref<Platform::Entity> _Secondary_Camera;
  Platform::Ref<Platform::Entity> _Shot_gun_Ammo_UI_1;
  Platform::Ref<Platform::Entity> _Shot_gun_Ammo_UI_2;
  Platform::Ref<Platform::Rigidbody> _Ray_Cast_Hited_Rigidbody;
  Platform::RaycastHit Hited_Object;
  Platform::Vec2 ScreenCenterPoint;
  Platform::Ref<Platform::Animator> _Shortgun_Animator;
  int _Shotgun_Ammo = 0;
  Platform::Ref<EnemySetup::AI_BASE_CLASS> _Enemy;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

  Hand_State* Hand() const override;

  // Shows `text` on the message label for 4 seconds; an empty text is ignored.
  void Need_Text_Show(const std::string& text);

  // "Need" and each missing bomb part, then " to complete".
  static std::string Parts_Message(bool battery, bool display, bool keypad, bool wire);
  // "Dr.Vostrane Gone For " and the seconds in the float's shortest form, then "s".
  static std::string Gone_Message(float seconds, const std::string& decimalSeparator);

 private:
  void Shotgun_Work();
  void Fire();
  void Player_Control();
  void Classify_Look_Target();
  void Update_Keys_And_Icons();
  bool Usable_Target() const;
  void Use_Item();
  bool Work_If_Held(LOCKBASECLASS* lock, const char* item, const char* message);
  bool Use_On_Bomb();
  void Consume(const std::string& item);
  void Advance_Progress(float unlockTimer);
  void Reset_Progress();
  static void Show(Platform::Entity* e, bool shown);

  Platform::Sequence Consume_Object(std::string item);
  Platform::Sequence Message_Display();
};

}  // namespace Com::Vostrane::Player
