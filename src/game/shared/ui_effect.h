// UI_Effect: the timings and values of the small UI animations (label pulse, button press with
// a random click sound, panel slide, start-panel slide) and the operations that build them as
// timed sequences. One asset is shared by every button, on-screen key and the main menu, so
// its isFade flag is one flag for all of them. Lives beside the button base, which every
// button subsystem includes.
#pragma once

#include <vector>

#include "platform/core/data_asset.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/sequence.h"

namespace Platform {
class Entity;
class RectTransform;
class TextLabel;
class World;
}  // namespace Platform

namespace Com::Vostrane::UI {

class UI_Effect : public Platform::DataAsset {
 public:
  float _Text_Fade_Value = 0;
  float _Text_fade_Duration = 0;
  // True while a label pulse runs; the caller sets it, the pulse clears it. Not read from the
  // file, so it is false whenever the asset is loaded.
  bool isFade = false;
  float _Click_Effect_Timer = 0;
  float _Click_Y_Value = 0;
  std::vector<Platform::AudioClipName> s_Click_Sound_Effect;
  // The click sound picked last.
  int Select_Random = 0;
  float _Waiting_Timer = 0;
  float _Effect_Duration = 0;
  Platform::Vec2 _Hide_Slide_Value{};

  void Fields(Platform::FieldVisitor& v) override;

  // Every operation builds an unstarted sequence; the caller starts it on its own script.
  Platform::Sequence _Label_Fade_In_Out_Effect_Co(Platform::Ref<Platform::TextLabel> _TargetText);
  // The position is the button's resting height; the effect scales only and does not read it.
  Platform::Sequence _Click_Y_Effect_Co(Platform::Ref<Platform::Entity> Button_Object, float _Current_Y_Position);
  Platform::Sequence _Slide_Canvas_Effect(Platform::Ref<Platform::RectTransform> Hide_Ui,
                                          Platform::Ref<Platform::RectTransform> ShowUi);
  Platform::Sequence _Start_UI(std::vector<Platform::Ref<Platform::RectTransform>> All_Ui_To_Hide,
                               Platform::Ref<Platform::RectTransform> Show_Start_UI);

 private:
  // The world is the one of the pressed button (the asset keeps none).
  void _Click_Sound(Platform::World& world);
};

}  // namespace Com::Vostrane::UI
