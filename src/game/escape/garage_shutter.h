// Garage_Shutter: the garage way out. It takes the armed bomb from the player and puts it in
// place, swaps the intact shutter for the blown one after the blast (and frees the opening),
// and once the player walks into the zone around it plays the garage escape timeline and loads
// the main menu. isEscape_Co tells the game manager.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"
#include "platform/core/sequence.h"

namespace Platform {
class BoxCollider;
class Entity;
class TimelinePlayer;
}  // namespace Platform

namespace Com::Vostrane::Player {

class CSGO_Escape;
class Hands_On;

class Garage_Shutter : public Platform::Script {
 public:
  // Request: the player used the bomb on the shutter.
  bool isBomb_Set = false;
  bool is_Set = false;
  // Set by the bomb when it explodes.
  bool isBlast_Done = false;
  // True once the garage escape sequence has started; never cleared.
  bool isEscape_Co = false;
  Platform::Ref<Platform::Entity> _Normal_Shutter;
  Platform::Ref<Platform::Entity> _Broken_Shutter;
  Platform::Ref<CSGO_Escape> _CSGO_Bomb;
  // World pose the bomb is put at.
  Platform::Vec3 _Bomb_Position;
  Platform::Quat _Bomb_Rotation;
  // Blocks the opening while the shutter is intact.
  Platform::Ref<Platform::BoxCollider> _Box_Collider;
  // Half-extents of the escape zone, world axes, centred on the shutter.
  Platform::Vec3 _Box_Size;
  Platform::LayerMask _Player_Layer;
  Platform::Ref<Platform::TimelinePlayer> c_Director;
  // The interaction controller, the way to the player's hand.
  Platform::Ref<Hands_On> call_Methods;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

 private:
  void Set_Bomb();
  void Show_Broken_Shutter();
  Platform::Sequence Escape();
};

}  // namespace Com::Vostrane::Player
