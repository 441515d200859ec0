// UI_INFO_TEXT: publishes the label of its entity as the game's info label.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class TextLabel;
}

namespace Com::Vostrane::UI {

class UI_INFO_TEXT : public Platform::Script {
 public:
  // The label of the instance created last; a link, so it reads null once that label is gone.
  static inline Platform::Ref<Platform::TextLabel> c_Text;

  void Awake() override;
};

}  // namespace Com::Vostrane::UI
