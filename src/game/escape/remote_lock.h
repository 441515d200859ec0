// Remote_Lock: the radio lock on the main door, opened with the remote. At release its display shows the unlocked texture and it beeps, once.
#pragma once

#include "game/escape/lockbaseclass.h"
#include "platform/core/fields.h"

namespace Platform {
class AudioSource;
class MeshRenderer;
}  // namespace Platform

namespace Com::Vostrane::Player {

class Remote_Lock : public LOCKBASECLASS {
 public:
  Platform::Ref<Platform::MeshRenderer> m_Renderer;
  Platform::Ref<Platform::AudioSource> c_Beep_Sound;
  Platform::TextureName t_Unlock_Texture;
  bool isBeepSound = false;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void What_To_Do_IFUNLOCK() override;
};

}  // namespace Com::Vostrane::Player
