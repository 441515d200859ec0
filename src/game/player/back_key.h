// Back_Key: resumes the game from the settings panel (a click, or Escape): time runs again,
// the panel goes and the play controls come back. The input aggregation locks the cursor
// again in its next keyboard-and-mouse step.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Back_Key : public Platform::Script {
 public:
  Platform::Ref<Platform::Entity> UI_All;
  Platform::Ref<Platform::Entity> UI_Setting;

  void Fields(Platform::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  void OnPointerClick(const Platform::PointerEventData& data) override;

  void Resume();

 private:
  // The Escape that opened the panel is not also the one that closes it.
  long long _Shown_Frame = -1;
};

}  // namespace Com::Vostrane::InputSystem
