/*
 * Runs the player's hands once a frame from Update(), with the look ray, the input flags and the
 * held item's name as its inputs. Shotgun and action-key work come first, using the target
 * references and held name stored on the previous frame; then the looked-at entity is sorted into
 * one reference per component type, and the key hints, lids and item-use rules work from that
 * fresh result. The item-use rules move a lock's progress bar, fit a part, or post a message.
 * Consuming an item and timing a message outlast the frame, so both run as sequences. Start() must
 * have found the input, the ray and the hand, or Update() does nothing.
 */
#include "game/interaction/call_methods.h"

#include <charconv>

#include "game/enemy/ai_base_class.h"
#include "game/enemy/piano.h"
#include "game/escape/box_locker.h"
#include "game/escape/chain_lock.h"
#include "game/escape/code_lock.h"
#include "game/escape/csgo_escape.h"
#include "game/escape/garage_shutter.h"
#include "game/escape/lever_on_off.h"
#include "game/escape/pad_lock.h"
#include "game/escape/remote_lock.h"
#include "game/escape/safe_lock.h"
#include "game/escape/wood_lock.h"
#include "game/house/cabinet_controller.h"
#include "game/house/door.h"
#include "game/interaction/controll_object.h"
#include "game/interaction/left_hand.h"
#include "game/interaction/read_ray.h"
#include "game/player/cross_input.h"
#include "platform/animation/animator.h"
#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/device.h"
#include "platform/core/entity.h"
#include "platform/core/layer_table.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/number_locale.h"
#include "platform/physics/physics.h"
#include "platform/physics/rigidbody.h"
#include "platform/render/camera.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::Player {

namespace {
constexpr const char* kPickUpTag = "Pick_Up";
constexpr const char* kAmmoTag = "Shotgun_Ammo";
constexpr const char* kEnemyTag = "Enemy";
constexpr const char* kShotgun = "Shotgun";
// Name of the gun's entity in the scene; the held name is compared with kShotgun, which has no
// suffix.
constexpr const char* kShotgunClone = "Shotgun(Clone)";
constexpr const char* kCloneSuffix = "(Clone)";
constexpr const char* kFireTrigger = "isFire";
// Matches the two shell icons that Shotgun_Work() switches.
constexpr int kMaxShells = 2;
constexpr float kMessageSeconds = 4.0f;
constexpr float kConsumeDelay = 0.01f;
constexpr float kBarSmoothTime = 0.1f;
// A full bar stands for 100 units of lock work.
constexpr float kBarScale = 100.0f;
constexpr float kShakeSeconds = 0.1f;
constexpr float kShakeStrength = 0.05f;
constexpr int kShakeVibrato = 10;
constexpr float kShakeRandomness = 90;
}  // namespace

// Visits the settings and the shell count. What Start() looks up and what the look ray finds are
// not visited, since they are set again at run time.
void Call_Methods::Fields(Platform::FieldVisitor& v) {
  v("c_Progress_Bar", c_Progress_Bar);
  v("c_Interactive_Icon", c_Interactive_Icon);
  v("ui_HotKey", ui_HotKey);
  v("ui_Unlock_Key", ui_Unlock_Key);
  v("ui_Fire_Key", ui_Fire_Key);
  v("t_Need_Text_Show", t_Need_Text_Show);
  v("t_Info_Text", t_Info_Text);
  v("btn_Drop_Key", btn_Drop_Key);
  v("isWeapon", isWeapon);
  v("_Shotgun_Fire_Sound", _Shotgun_Fire_Sound);
  v("_Shotgun_Reload_Sound", _Shotgun_Reload_Sound);
  v("_Shotgun_Empty", _Shotgun_Empty);
  v("_Force", _Force);
  v("_Weapon_Ray_Cast_Max_Distance", _Weapon_Ray_Cast_Max_Distance);
  v("_Secondary_Camera", _Secondary_Camera);
  v("_Shot_gun_Ammo_UI_1", _Shot_gun_Ammo_UI_1);
  v("_Shot_gun_Ammo_UI_2", _Shot_gun_Ammo_UI_2);
  v("_Shotgun_Ammo", _Shotgun_Ammo);
}

Hand_State* Call_Methods::Hand() const {
  if (s_Left_Hand) return s_Left_Hand.Get();
  // Asked before this script's first frame (the shutter finds it when created).
  return GetEntity().GetComponentInChildren<Left_Hand>();
}

void Call_Methods::Start() {
  const Platform::Device& device = GetWorld().GetDevice();
  // In pixels and computed once: a 1920 by 1080 screen gives (960, 540). Fire() casts its ray
  // through this point.
  ScreenCenterPoint = Platform::Vec2{device.ScreenWidth() * 0.5f, device.ScreenHeight() * 0.5f};
  if (t_Need_Text_Show) t_Need_Text_Show->SetText("");
  if (t_Info_Text) t_Info_Text->SetText("");
  Platform::Scene& scene = GetScene();
  s_Input = scene.FindFirst<InputSystem::Cross_Input>();
  _Enemy = scene.FindFirst<EnemySetup::AI_BASE_CLASS>();
  s_Left_Hand = GetEntity().GetComponentInChildren<Left_Hand>();
  s_Ray = GetEntity().GetComponent<Read_Ray>();
  Reset_Progress();
  if (_Secondary_Camera) _Secondary_Camera->SetActive(false);
}

void Call_Methods::Update() {
  // The methods called below use these three without testing them, so this check has to stay ahead
  // of them.
  if (!s_Input || !s_Ray || !s_Left_Hand) return;
  // These first two steps run before Classify_Look_Target(), so the stored target references they
  // read are those of the previous frame, while Read_Hited() is asked anew.
  Shotgun_Work();
  Player_Control();
  Classify_Look_Target();
  Update_Keys_And_Icons();
  // Held name, a frame behind the hand.
  if (s_Left_Hand->isHand_Empty) {
    _HAND_OBJECT_NAME.clear();
    Show(btn_Drop_Key.Get(), false);
  } else {
    _HAND_OBJECT_NAME = s_Left_Hand->Hand_Object_Name;
    Show(btn_Drop_Key.Get(), true);
  }
  // Lids are handled after classification, so they act on this frame's target, unlike the doors
  // and drawers in Player_Control(). A lid responds only once its lock's isPickUp is set.
  if (s_Input->isHotKey) {
    if (s_Box_Locker && s_Box_Locker->isPickUp) {
      s_Box_Locker->Controll_Box();
    } else if (s_Safe_Locker && s_Safe_Locker->isPickUp) {
      s_Safe_Locker->Controll_Box();
    }
    if (s_Piano) s_Piano->Play_Piano();
  }
  // Use_Item() runs on every frame the key is held, so whatever it calls must stand being
  // repeated. Letting go puts the bar back to full and hides it.
  if (s_Input->isUnloackKey) {
    Use_Item();
  } else {
    Reset_Progress();
  }
}

// Accepts null, and calls SetActive only on a real change, which lets callers state the wanted
// visibility every frame.
void Call_Methods::Show(Platform::Entity* e, bool shown) {
  if (e && e->ActiveSelf() != shown) e->SetActive(shown);
}

// --- Shotgun ---------------------------------------------------------------------------------

void Call_Methods::Shotgun_Work() {
  // The name was stored at the end of the previous Update(), so weapon mode follows the hand one
  // frame later. Comparing with isWeapon makes the switch happen once per change.
  const bool holdsShotgun = _HAND_OBJECT_NAME == kShotgun;
  if (holdsShotgun && !isWeapon) {
    Show(ui_Fire_Key.Get(), true);
    Show(_Secondary_Camera.Get(), true);
    isWeapon = true;
  } else if (!holdsShotgun && isWeapon) {
    Show(ui_Fire_Key.Get(), false);
    Show(_Secondary_Camera.Get(), false);
    isWeapon = false;
  }

  Platform::Entity* icon1 = _Shot_gun_Ammo_UI_1.Get();
  Platform::Entity* icon2 = _Shot_gun_Ammo_UI_2.Get();
  // The icons are touched only when they disagree with the count. After a shot takes 2 to 1, icon
  // 2 is still on, so it goes off and icon 1 stays.
  if (_Shotgun_Ammo == 2) {
    if (icon2 && !icon2->ActiveSelf()) {
      Show(icon1, true);
      Show(icon2, true);
    }
  } else if (_Shotgun_Ammo == 1) {
    if ((icon1 && !icon1->ActiveSelf()) || (icon2 && icon2->ActiveSelf())) {
      Show(icon2, false);
      Show(icon1, true);
    }
  } else {
    Show(icon1, false);
    Show(icon2, false);
  }

  Platform::Entity* looked = s_Ray->Read_Hited();
  if (looked && s_Input->isHotKey && looked->CompareTag(kAmmoTag)) {
    // With one shell loaded the box makes it two and is destroyed; with two it stays in place and
    // the player is told the gun is full.
    if (holdsShotgun && _Shotgun_Ammo < kMaxShells) {
      ++_Shotgun_Ammo;
      if (_Shotgun_Reload_Sound.Valid())
        Platform::AudioSource::PlayClipAtPoint(GetWorld(), _Shotgun_Reload_Sound, GetTransform().Position());
      GetScene().Destroy(looked);
    } else if (holdsShotgun) {
      Need_Text_Show("Shotgun Ammo Full");
    } else {
      Need_Text_Show("Need a Shotgun");
    }
  }

  // Repeated each frame until an animator is found. The search ends at the first active entity of
  // that name, whether or not it has one, and skips entities already due for destruction.
  if (!_Shortgun_Animator) {
    for (auto& e : GetScene().Entities()) {
      if (e->Name() != kShotgunClone || !e->ActiveInHierarchy() || e->IsDestroyRequested()) continue;
      if (auto* anim = e->GetComponentInChildren<Platform::Animator>(true)) _Shortgun_Animator = anim;
      break;
    }
  }

  // Firing is blocked while the enemy attacks; with no enemy in the scene it is allowed. Coming
  // last, it can use a shell loaded earlier in this same frame.
  if (s_Input->isFire && !(_Enemy && _Enemy->isAttack)) Fire();
}

void Call_Methods::Fire() {
  Platform::World& world = GetWorld();
  // An empty gun clicks and says so, but pressing fire without the gun in hand does nothing at
  // all.
  if (_Shotgun_Ammo <= 0) {
    if (isWeapon) {
      if (_Shotgun_Empty.Valid()) Platform::AudioSource::PlayClipAtPoint(world, _Shotgun_Empty, GetTransform().Position());
      Need_Text_Show("Need Shotgun Ammo");
    }
    return;
  }
  // Leaving here costs no shell, for instance when the animator has not been found yet.
  if (!isWeapon || !_Shortgun_Animator) return;
  _Shortgun_Animator->SetTrigger(kFireTrigger);
  if (_Shotgun_Fire_Sound.Valid())
    Platform::AudioSource::PlayClipAtPoint(world, _Shotgun_Fire_Sound, GetTransform().Position());
  Platform::Camera* cam = Platform::Camera::Main(world);
  if (cam)
    Platform::Tween::ShakePosition(&cam->GetEntity(), kShakeSeconds, kShakeStrength, kShakeVibrato, kShakeRandomness,
                                   false, true);
  // Cleared first so that nothing from the previous shot remains in it.
  Hited_Object = {};
  const bool hit = cam && Platform::Physics::Raycast(world, cam->ScreenPointToRay(ScreenCenterPoint),
                                                     _Weapon_Ray_Cast_Max_Distance,
                                                     Platform::LayerTable::DefaultRaycastLayers(), Hited_Object);
  if (hit && isWeapon) {
    const Platform::Vec3 P = Hited_Object.point;
    const Platform::Vec3 Q = GetTransform().Position();
    _Ray_Cast_Hited_Rigidbody = Hited_Object.rigidbody;
    Platform::Entity* target = Hited_Object.rigidbodyEntity.Get();
    // The tag is tested on the entity that owns the rigidbody, and the one enemy found in Start()
    // is marked dead. The isDead test keeps further hits from posting the message again; they
    // still push the body.
    if (target && target->CompareTag(kEnemyTag) && _Enemy && !_Enemy->isDead) {
      _Enemy->isDead = true;
      Need_Text_Show(Gone_Message(_Enemy->_Set_Dead_Timer, Platform::NumberLocale::DecimalSeparator()));
    }
    // The direction is not normalised, so the push grows with distance: a hit 6 units away gets
    // three times the force of one 2 units away.
    if (_Ray_Cast_Hited_Rigidbody) _Ray_Cast_Hited_Rigidbody->AddForce((P - Q) * _Force, Platform::ForceMode::Force);
    _Ray_Cast_Hited_Rigidbody = nullptr;
  }
  // A miss costs a shell too. The count was above zero on entry, so it cannot go negative here.
  --_Shotgun_Ammo;
}

std::string Call_Methods::Gone_Message(float seconds, const std::string& decimalSeparator) {
  char buf[64];
  // to_chars writes a point whatever the locale and adds no terminating zero, hence the length
  // from r.ptr. With a comma as separator 7.5 becomes "7,5"; 15 has no point and stays "15".
  const auto r = std::to_chars(buf, buf + sizeof buf, seconds);
  std::string number(buf, r.ptr);
  if (const auto dot = number.find('.'); dot != std::string::npos) number.replace(dot, 1, decimalSeparator);
  return "Dr.Vostrane Gone For " + number + "s";
}

// --- Hot key, drop, look targets ---------------------------------------------------------------

void Call_Methods::Player_Control() {
  // Looking at nothing with a Controll_Object clears the label.
  if (t_Info_Text) t_Info_Text->SetText(s_Controll_Object ? s_Controll_Object->Object_Name : std::string());
  if (s_Input->isHotKey) {
    // Flips on every frame isHotKey is set, so one press means one change only if the flag lasts a
    // single frame. The drawer toggle below follows the same rule.
    if (s_Door) s_Door->isDoor_Open = !s_Door->isDoor_Open;
    // The lever must have been fitted by Use_Item() first, and this only ever switches it on.
    if (s_lever_On_Off && s_lever_On_Off->islever && !s_lever_On_Off->_Read_Switch_Value()) s_lever_On_Off->_Switch_On();
    Platform::Entity* looked = s_Ray->Read_Hited();
    if (looked && looked->CompareTag(kPickUpTag)) {
      // Must be cleared on pick-up: while it is set, the item's own Update() keeps making it
      // kinematic and attaching it to the surface below.
      if (s_Controll_Object) s_Controll_Object->isSet_Parent_To_Cabinet = false;
      s_Left_Hand->Set_Object_In_Hand(looked);
    }
    if (s_Cabinet_Controller) s_Cabinet_Controller->isOpen = !s_Cabinet_Controller->isOpen;
  }
  if (s_Input->isDropObject) s_Left_Hand->Drop_Object();
}

void Call_Methods::Classify_Look_Target() {
  // Only the hit entity itself is asked, not its parents or children. Assigning every reference,
  // found or not, also wipes what the previous target left behind.
  if (Platform::Entity* e = s_Ray->Read_Hited()) {
    s_Chain_Lock = e->GetComponent<Chain_Lock>();
    s_Wood_Lock = e->GetComponent<Wood_Lock>();
    s_Code_Lock = e->GetComponent<Code_Lock>();
    s_Pad_Lock = e->GetComponent<PadLock>();
    s_Remote_Lock = e->GetComponent<Remote_Lock>();
    s_CSGO_Escape = e->GetComponent<CSGO_Escape>();
    _Garage_Shutter = e->GetComponent<Garage_Shutter>();
    s_Box_Locker = e->GetComponent<Box_Locker>();
    s_Safe_Locker = e->GetComponent<Safe_Lock>();
    s_lever_On_Off = e->GetComponent<lever_On_Off>();
    s_Cabinet_Controller = e->GetComponent<Environmet::Cabinet_Controller>();
    s_Piano = e->GetComponent<Environmet::Piano>();
    s_Door = e->GetComponent<Environmet::Door>();
    s_Controll_Object = e->GetComponent<Controll_Object>();
    // Remembers that there is something to clear, so the reset below runs once when the look
    // leaves a target and not on every empty frame.
    isComponent_Getted = true;
  } else if (isComponent_Getted) {
    s_Chain_Lock = nullptr;
    s_Wood_Lock = nullptr;
    s_Code_Lock = nullptr;
    s_Pad_Lock = nullptr;
    s_Remote_Lock = nullptr;
    s_CSGO_Escape = nullptr;
    _Garage_Shutter = nullptr;
    s_Box_Locker = nullptr;
    s_Safe_Locker = nullptr;
    s_lever_On_Off = nullptr;
    s_Cabinet_Controller = nullptr;
    s_Piano = nullptr;
    s_Door = nullptr;
    s_Controll_Object = nullptr;
    isComponent_Getted = false;
  }
}

// True while the target still wants an item, which decides between the unlock key hint and the hot
// key hint. The box and the safe go by isUnlock here, the plain locks by isPickUp.
bool Call_Methods::Usable_Target() const {
  auto locked = [](const LOCKBASECLASS* lock) { return lock && !lock->isPickUp; };
  return locked(s_Chain_Lock.Get()) || locked(s_Wood_Lock.Get()) || locked(s_Code_Lock.Get()) ||
         locked(s_Pad_Lock.Get()) || locked(s_Remote_Lock.Get()) || (s_Box_Locker && !s_Box_Locker->isUnlock) ||
         (s_Safe_Locker && !s_Safe_Locker->isUnlock) || (s_lever_On_Off && !s_lever_On_Off->islever) ||
         (s_CSGO_Escape && !s_CSGO_Escape->isCode_Done) || (_Garage_Shutter && !_Garage_Shutter->isBomb_Set);
}

void Call_Methods::Update_Keys_And_Icons() {
  const bool something = s_Ray->Read_Hited() != nullptr;
  const bool usable = Usable_Target();
  // The two key hints never show together: the hot key appears for any looked-at entity that needs
  // no item.
  Show(ui_Unlock_Key.Get(), usable);
  Show(ui_HotKey.Get(), something && !usable);
  Show(c_Interactive_Icon ? &c_Interactive_Icon->GetEntity() : nullptr, something && !s_Input->isUnloackKey);
}

// --- Item-use rules ----------------------------------------------------------------------------

bool Call_Methods::Work_If_Held(LOCKBASECLASS* lock, const char* item, const char* message) {
  // The result tells Use_Item() whether this lock claimed the key press. A wrong item still
  // returns true, so no later rule adds its own message; a missing or finished lock returns false
  // and passes the press on.
  if (!lock || lock->isPickUp) return false;
  if (_HAND_OBJECT_NAME == item) {
    // Called on each frame of holding, before the timer is read, so the bar gets the value as this
    // call leaves it.
    lock->OVERRIDE_UNLOCK_OBJECT();
    Advance_Progress(lock->_Unlock_Timer);
  } else {
    Need_Text_Show(message);
  }
  return true;
}

void Call_Methods::Use_Item() {
  // The first rule that returns true ends the chain. Item names must match the held name exactly,
  // including case and spaces.
  if (Work_If_Held(s_Chain_Lock.Get(), "Saw", "I Need a Saw")) return;
  if (Work_If_Held(s_Wood_Lock.Get(), "Crowbar", "I Need a Crowbar")) return;
  if (Work_If_Held(s_Code_Lock.Get(), "Code", "I Need a Code")) return;
  if (Work_If_Held(s_Pad_Lock.Get(), "PadLockKey", "I Need a PadLockKey")) return;
  if (Work_If_Held(s_Remote_Lock.Get(), "Remote", "I Need a Remote")) return;
  if (Work_If_Held(s_Box_Locker.Get(), "Screwdriver", "I Need a Screwdriver")) return;
  if (Work_If_Held(s_Safe_Locker.Get(), "Safe Lock Key", "Need Safe Lock Key")) return;
  if (s_lever_On_Off && !s_lever_On_Off->islever) {
    if (_HAND_OBJECT_NAME == "lever") {
      // Set before the item is consumed, so the next frame of a held key skips this branch and
      // does not consume again.
      s_lever_On_Off->islever = true;
      Consume("lever");
    } else {
      Need_Text_Show("Need a lever");
    }
    return;
  }
  // Returns false without a bomb in view or when its code is done, and only then is the shutter
  // considered.
  if (Use_On_Bomb()) return;
  if (_Garage_Shutter && !_Garage_Shutter->isBomb_Set) {
    if (_HAND_OBJECT_NAME == "Bomb") {
      // Only the flag is set; unlike the lever, the held item is not consumed here.
      _Garage_Shutter->isBomb_Set = true;
    } else {
      Need_Text_Show("Need a Bomb to blast");
    }
  }
}

bool Call_Methods::Use_On_Bomb() {
  CSGO_Escape* bomb = s_CSGO_Escape.Get();
  if (!bomb) return false;
  // First stage: the four parts, in any order. Holding a part that is already fitted falls through
  // to the list of what is missing. This method only reads isCompleted and never sets it.
  if (!bomb->isCompleted) {
    const std::string& held = _HAND_OBJECT_NAME;
    if (held == "Battery" && !bomb->_Get_Battery()) {
      bomb->_Set_Battery();
      Consume("Battery");
    } else if (held == "Display" && !bomb->_Get_Display()) {
      bomb->_Set_Display();
      Consume("Display");
    } else if (held == "Keypad" && !bomb->_Get_Keypad()) {
      bomb->_Set_Code_Key_Pad();
      Consume("Keypad");
    } else if (held == "Wire" && !bomb->_Get_Wire()) {
      bomb->_Set_Wire();
      Consume("Wire");
    } else if (held == "Bomb Code") {
      Need_Text_Show("First Complete The Bomb");
    } else if (!bomb->isCompleted) {
      Need_Text_Show(Parts_Message(bomb->_Get_Battery(), bomb->_Get_Display(), bomb->_Get_Keypad(), bomb->_Get_Wire()));
    }
    return true;
  }
  // Second stage, reached once the bomb reports itself complete: only the code is accepted.
  if (!bomb->isCode_Done) {
    if (_HAND_OBJECT_NAME == "Bomb Code") {
      bomb->_Set_Code();
      Consume("Bomb Code");
    } else {
      Need_Text_Show("Need Code To Active");
    }
    return true;
  }
  return false;
}

std::string Call_Methods::Parts_Message(bool battery, bool display, bool keypad, bool wire) {
  // With battery and keypad fitted the text is "Need Display, Wire, to complete"; the comma after
  // the last part is part of the format.
  std::string text = "Need";
  if (!battery) text += " Battery,";
  if (!display) text += " Display,";
  if (!keypad) text += " Keypad,";
  if (!wire) text += " Wire,";
  return text + " to complete";
}

void Call_Methods::Consume(const std::string& item) { StartSequence(Consume_Object(item)); }

// The item is taken by value because the sequence outlives its caller: Consume("Wire") passes a
// temporary string that is gone by the time the wait ends.
Platform::Sequence Call_Methods::Consume_Object(std::string item) {
  // The hand lets go first, and the entity is looked up by name after the wait, "Wire" as
  // "Wire(Clone)". The first active match in scene order is destroyed, so with two of the same
  // name it need not be the one that was held.
  if (s_Left_Hand) s_Left_Hand->Drop_Object();
  co_await Platform::Wait(kConsumeDelay);
  const std::string name = item + kCloneSuffix;
  for (auto& e : GetScene().Entities()) {
    if (e->Name() != name || !e->ActiveInHierarchy() || e->IsDestroyRequested()) continue;
    GetScene().Destroy(e.get());
    break;
  }
}

// --- Progress bar and messages -----------------------------------------------------------------

void Call_Methods::Advance_Progress(float unlockTimer) {
  if (!c_Progress_Bar) return;
  Show(&c_Progress_Bar->GetEntity(), true);
  // Eases the fill towards the remaining work: a timer of 40 aims at 0.4. _Velocity carries the
  // easing speed between frames, so it must remain a member.
  const float fill = Platform::SmoothDamp(c_Progress_Bar->FillAmount(), unlockTimer / kBarScale, _Velocity,
                                          kBarSmoothTime, GetWorld().GetTime().DeltaTime());
  c_Progress_Bar->SetFillAmount(fill);
}

void Call_Methods::Reset_Progress() {
  // Update() calls this on every frame without the unlock key, so a hidden bar is left alone.
  // Filling it before hiding makes the next lock start from a full bar.
  if (!c_Progress_Bar || !c_Progress_Bar->GetEntity().ActiveSelf()) return;
  c_Progress_Bar->SetFillAmount(1);
  c_Progress_Bar->GetEntity().SetActive(false);
}

void Call_Methods::Need_Text_Show(const std::string& text) {
  if (text.empty()) return;
  if (t_Need_Text_Show) t_Need_Text_Show->SetText(text);
  // The flag keeps a single timer running even when a held key posts the same message every frame.
  // A different message replaces the text at once but shares the time left: posted 3 seconds in,
  // it shows for 1 second.
  if (!isNeedTextShown) {
    isNeedTextShown = true;
    StartSequence(Message_Display());
  }
}

Platform::Sequence Call_Methods::Message_Display() {
  Show(t_Need_Text_Show ? &t_Need_Text_Show->GetEntity() : nullptr, true);
  co_await Platform::Wait(kMessageSeconds);
  Show(t_Need_Text_Show ? &t_Need_Text_Show->GetEntity() : nullptr, false);
  // Released only after the label is hidden; from here on the next message starts its own 4
  // seconds.
  isNeedTextShown = false;
}

}  // namespace Com::Vostrane::Player
