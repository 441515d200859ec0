// Load_Scene: every scene change of the front end. The fade-out covers the screen with the
// caller's cover image and then loads the next scene by name; the fade-in shows the cover at
// once, waits, and fades it out with the entry sound.
#pragma once

#include <string>

#include "platform/core/data_asset.h"
#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Load_Scene : public Platform::DataAsset {
 public:
  float Scene_Transaction_Timer = 0;
  float Start_Transaction_Timer = 0;
  Platform::AudioClipName s_Enter_Clip;

  void Fields(Platform::FieldVisitor& v) override;

  // Both build an unstarted sequence; the caller starts it on its own script.
  Platform::Sequence _LoadSceneCo(Platform::Ref<Platform::Image> TR_Image, std::string Scene_Name);
  Platform::Sequence _Start_Scene_Fade_Co(Platform::Ref<Platform::Image> TR_Image);
};

}  // namespace Com::Vostrane::UI
