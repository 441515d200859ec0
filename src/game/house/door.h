// Door: a hinged room door driven by its request flag. Whoever wants it open or shut (the
// player's interaction, the enemy's door pass) writes isDoor_Open; the door turns and sounds
// on its own, once per change, in its per-frame step.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class AudioSource;
class Entity;
}  // namespace Platform

namespace Com::Vostrane::Environmet {

class Door : public Platform::Script {
 public:
  Platform::Vec3 Door_Open_Rotation;
  Platform::Vec3 Door_Open_Red_Rotation;
  float Door_Open_Timer = 0;
  bool isDoor_Open = false;
  bool isDoor_Close = false;
  bool isDoor_Open_Called = false;
  bool isRed_Area = false;
  Platform::Ref<Platform::AudioSource> c_Audio_Source;
  Platform::Ref<Platform::Entity> DoorRed;
  Platform::Vec3 DoorAreaSize;
  Platform::LayerMask l_Player;

  Door();

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDrawGuides(Platform::GuideDrawer& guides) override;

  // Bound in the level (animation events); no script calls it.
  void PlaySound();
};

}  // namespace Com::Vostrane::Environmet
