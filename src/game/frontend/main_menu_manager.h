// Main_Menu_Manager: opens the main menu (secondary panels out of view, the start panel slides
// in, the cover fades out with the entry sound) and keeps a label pulsing while the menu is up.
// The menu's buttons do everything else.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Image;
class RectTransform;
class TextLabel;
}  // namespace Platform

namespace Com::Vostrane::UI {

class UI_Effect;
class Load_Scene;

class Main_Menu_Manager : public Platform::Script {
 public:
  Platform::Ref<Com::Vostrane::UI::UI_Effect> UI_Effect;
  Platform::Ref<Platform::TextLabel> _Start_Text;
  Platform::Ref<Load_Scene> s_Load_Next;
  Platform::Ref<Platform::Image> s_TR_Image;
  std::vector<Platform::Ref<Platform::RectTransform>> _All_Hide_UI;
  Platform::Ref<Platform::RectTransform> _Start_Show_Ui;

  void Fields(Platform::FieldVisitor& v) override;
  void Start() override;
  void Update() override;
};

}  // namespace Com::Vostrane::UI
