#include "game/house/door.h"

#include "platform/animation/tween.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/world.h"
#include "platform/physics/physics.h"
#include "platform/render/guide_drawer.h"

namespace Com::Vostrane::Environmet {

using Platform::Vec3;

Door::Door() {
  RegisterEvent("PlaySound", [this](float) { PlaySound(); });
}

void Door::Fields(Platform::FieldVisitor& v) {
  v("Door_Open_Rotation", Door_Open_Rotation);
  v("Door_Open_Red_Rotation", Door_Open_Red_Rotation);
  v("Door_Open_Timer", Door_Open_Timer);
  v("isDoor_Open", isDoor_Open);
  v("DoorRed", DoorRed);
  v("DoorAreaSize", DoorAreaSize);
  v("l_Player", l_Player);
}

void Door::Awake() { c_Audio_Source = GetEntity().GetComponent<Platform::AudioSource>(); }

void Door::Update() {
  // Checked every frame so the pose is chosen from where the player stands at the moment of
  // opening; without a marker there is no zone to stand in.
  isRed_Area = DoorRed && Platform::Physics::CheckBox(GetWorld(), DoorRed->GetTransform().Position(),
                                                      DoorAreaSize, l_Player);

  if (isDoor_Open) {
    isDoor_Close = false;
    if (isDoor_Open_Called) return;
    Platform::Tween::RotateLocal(&GetEntity(), isRed_Area ? Door_Open_Red_Rotation : Door_Open_Rotation,
                                 Door_Open_Timer);
    PlaySound();
    isDoor_Open_Called = true;
    return;
  }

  // The first closed frame also settles a door the level left ajar, silently.
  if (!isDoor_Close) {
    Platform::Tween::RotateLocal(&GetEntity(), Vec3{0, 0, 0}, Door_Open_Timer);
    isDoor_Close = true;
  }
  if (isDoor_Open_Called) {
    PlaySound();
    isDoor_Open_Called = false;
  }
}

void Door::OnDrawGuides(Platform::GuideDrawer& guides) {
  // The zone exactly as the check sees it (DoorAreaSize are half-extents), so what the
  // designer draws is where the door will swing the other way.
  if (DoorRed)
    guides.WireBox(DoorRed->GetTransform().Position(), DoorAreaSize, Platform::Quat::Identity(), Platform::Color::Red());
}

void Door::PlaySound() {
  if (c_Audio_Source) c_Audio_Source->Play();
}

}  // namespace Com::Vostrane::Environmet
