// Internet_Check_Animation: the waiting text of the no-internet screen brightens and dims
// without end, in game time (so it holds still while time is stopped).
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class TextLabel;
}

namespace Com::Vostrane::UI {

class Internet_Check_Animation : public Platform::Script {
 public:
  Platform::Ref<Platform::TextLabel> _Text;
  float _Text_Anim_Timer = 1;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;

 private:
  Platform::Sequence Animate();
};

}  // namespace Com::Vostrane::UI
