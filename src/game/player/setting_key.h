// Setting_Key: pauses the game. A click (or Escape) hides the play controls, shows the settings
// panel, stops game time and frees the cursor for the panel's slider and dropdown. The pause
// flag is class-wide: the internet check holds the time scale at 0 while it is set, the home
// button clears it.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Setting_Key : public Platform::Script {
 public:
  Platform::Ref<Platform::Entity> UI_All;
  Platform::Ref<Platform::Entity> UI_Setting;
  static inline bool isGame_Pause = false;

  void Fields(Platform::FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  void OnPointerClick(const Platform::PointerEventData& data) override;

  void Pause();

 private:
  // The Escape that closed the panel is not also the one that opens it again.
  long long _Shown_Frame = -1;
};

}  // namespace Com::Vostrane::InputSystem
