// Code_Lock: the keypad lock on the main door, opened with the code. At release its display shows the unlocked texture and it beeps, once.
#pragma once

#include "game/escape/lockbaseclass.h"
#include "platform/core/fields.h"

namespace Platform {
class AudioSource;
class MeshRenderer;
}  // namespace Platform

namespace Com::Vostrane::Player {

class Code_Lock : public LOCKBASECLASS {
 public:
  Platform::Ref<Platform::MeshRenderer> m_Renderer;
  Platform::Ref<Platform::AudioSource> c_Beep_Sound;
  bool isBeepSound = false;
  Platform::TextureName t_Unlock_Texture;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void What_To_Do_IFUNLOCK() override;
};

}  // namespace Com::Vostrane::Player
