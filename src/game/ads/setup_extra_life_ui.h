// Setup_Extra_Life_UI: the extra-life offer panel. Each frame it says whether an extra day can
// be had, shows the extra-life button only while a rewarded ad is ready, and while none is
// asks for one every 2 seconds.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
class TextLabel;
}  // namespace Platform

namespace Com::Vostrane::Manager {
class Ad_Manager;
class GameManager;
}  // namespace Com::Vostrane::Manager

namespace Com::Vostrane::UI {

class Setup_Extra_Life_UI : public Platform::Script {
 public:
  Platform::Ref<Platform::TextLabel> _Text;
  Platform::Ref<Manager::Ad_Manager> _AD_Manager;
  Platform::Ref<Manager::GameManager> _Game_Manager;
  bool isReward_Video_On_Request = false;
  Platform::Ref<Platform::Entity> _Get_Extra_Life_BTN;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  void What_To_If_Internet_Available();
  void SetMessage(const char* text, bool available);
  void ShowButton(bool shown);
  Platform::Sequence Reward_Video_Request_Co();
};

}  // namespace Com::Vostrane::UI
