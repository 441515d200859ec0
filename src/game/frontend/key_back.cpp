/*
 * Copies a key's active state to an image each frame.
 */
#include "game/frontend/key_back.h"

#include "platform/core/entity.h"
#include "platform/ui/image.h"

namespace Com::Vostrane::UI {

void Key_Back::Fields(Platform::FieldVisitor& v) { v("s_Key", s_Key); }

void Key_Back::Awake() { c_Image = GetEntity().GetComponent<Platform::Image>(); }

void Key_Back::Update() {
  const bool shown = s_Key && s_Key->ActiveSelf();
  // Only the image is switched, never the entity, so this update can show it again.
  if (c_Image && c_Image->Enabled() != shown) c_Image->SetEnabled(shown);
}

}  // namespace Com::Vostrane::UI
