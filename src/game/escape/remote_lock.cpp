/*
 * Adds a texture swap and a single beep to the base lock's release, using the renderer and audio
 * source that Start looks up.
 */
#include "game/escape/remote_lock.h"

#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/render/mesh_renderer.h"

namespace Com::Vostrane::Player {

void Remote_Lock::Fields(Platform::FieldVisitor& v) {
  // Without the base call the lock's work values and flags would not be visited.
  LOCKBASECLASS::Fields(v);
  v("t_Unlock_Texture", t_Unlock_Texture);
  v("isBeepSound", isBeepSound);
}

void Remote_Lock::Start() {
  m_Renderer = GetEntity().GetComponent<Platform::MeshRenderer>();
  c_Beep_Sound = GetEntity().GetComponent<Platform::AudioSource>();
}

void Remote_Lock::What_To_Do_IFUNLOCK() {
  if (m_Renderer && t_Unlock_Texture.Valid()) m_Renderer->SetTexture(t_Unlock_Texture);
  // isBeepSound is a visited field, so a lock that starts with it true stays silent.
  if (isUnlock && !isBeepSound) {
    if (c_Beep_Sound) c_Beep_Sound->Play();
    isBeepSound = true;
  }
}

}  // namespace Com::Vostrane::Player
