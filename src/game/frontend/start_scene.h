// Start_Scene: the splash. Company logo in and out, a pause, game logo in and out, then the
// fade-out to the main menu; every fade and wait lasts Load_Timer.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Image;
}

namespace Com::Vostrane::UI {

class Load_Scene;

class Start_Scene : public Platform::Script {
 public:
  Platform::Ref<Load_Scene> _Scene_Load;
  float Load_Timer = 0;
  Platform::Ref<Platform::Image> _Company_Logo;
  Platform::Ref<Platform::Image> _Game_Logo;
  Platform::Ref<Platform::Image> _TR_Image;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;

 private:
  Platform::Sequence Splash();
};

}  // namespace Com::Vostrane::UI
