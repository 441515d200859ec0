/*
 * Keeps eight player settings in step between the settings store, the panel's controls and the
 * systems they drive. Awake reads the stored values, sets the controls to them and applies them;
 * after that Update polls the controls, stores the ones that moved and applies everything again.
 * values_ holds what is in force, while shown_ holds what each control last displayed. Comparing a
 * control with shown_ is what separates a player's drag from a value the code put there.
 */
#include "game/comfort/comfort_settings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "game/comfort/sound_captions.h"
#include "game/player/cross_input.h"
#include "platform/audio/audio_system.h"
#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/settings_store.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/render_system.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::Comfort {

using namespace Platform;

namespace {
// The field of view's default 0 means "as the level's camera has it".
const Comfort_Settings::Entry kEntries[Comfort_Settings::kCount] = {
    {"InvertLook", 0, 0, 1, true},     {"FieldOfView", 0, 40, 110, false}, {"MasterVolume", 1, 0, 1, false},
    {"EffectsVolume", 1, 0, 1, false}, {"AmbienceVolume", 1, 0, 1, false}, {"Brightness", 1, 0.5f, 2, false},
    {"Captions", 0, 0, 1, true},       {"CaptionSize", 24, 16, 48, false},
};
// A slider dragged by less than this has not moved.
constexpr float kMoved = 1e-4f;

// %g drops trailing zeros, so 40 reads "40" and 0.5 reads "0.5" in both warnings and labels.
std::string Number(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%g", v);
  return b;
}
}  // namespace

const Comfort_Settings::Entry& Comfort_Settings::EntryOf(Setting s) { return kEntries[s]; }

void Comfort_Settings::Fields(FieldVisitor& v) {
  v("c_Invert_Look", c_Invert_Look);
  v("c_Field_Of_View", c_Field_Of_View);
  v("c_Master_Volume", c_Master_Volume);
  v("c_Effects_Volume", c_Effects_Volume);
  v("c_Ambience_Volume", c_Ambience_Volume);
  v("c_Brightness", c_Brightness);
  v("c_Captions", c_Captions);
  v("c_Caption_Size", c_Caption_Size);
  v("t_Field_Of_View", t_Field_Of_View);
  v("t_Master_Volume", t_Master_Volume);
  v("t_Effects_Volume", t_Effects_Volume);
  v("t_Ambience_Volume", t_Ambience_Volume);
  v("t_Brightness", t_Brightness);
  v("t_Caption_Size", t_Caption_Size);
  v("s_Captions", s_Captions);
  v("s_Input", s_Input);
}

// The camera's own field of view must be read before Apply, which may overwrite it with the stored
// one.
void Comfort_Settings::Awake() {
  Scene& scene = GetScene();
  if (!s_Input) s_Input = scene.FindFirst<InputSystem::Cross_Input>();
  if (!s_Captions) s_Captions = scene.FindFirst<Sound_Captions>();
  if (Camera* c = MainCamera()) cameraFov_ = c->fieldOfView;
  for (int i = 0; i < kCount; ++i) {
    const auto s = static_cast<Setting>(i);
    values_[s] = ReadStored(s);
    // With nothing stored and a camera at 60, the slider shows 60 while values_ stays 0, so Apply
    // leaves the camera alone.
    SetControl(s, s == FieldOfView && values_[s] == 0 ? cameraFov_ : values_[s]);
  }
  ShowValues();
  Apply();
}

// Defaults are returned without the range check, which matters for FieldOfView: its default 0 lies
// below its minimum of 40.
float Comfort_Settings::ReadStored(Setting s) {
  const Entry& entry = kEntries[s];
  SettingsStore& store = GetWorld().Settings();
  if (!store.HasKey(entry.key)) return entry.defaultValue;
  // NaN serves as the fallback because it can't be confused with a real setting; it is tested
  // first, since every range comparison with it is false.
  const float v = store.GetFloat(entry.key, std::numeric_limits<float>::quiet_NaN());
  std::string problem;
  if (std::isnan(v)) problem = "not a number";
  else if (entry.isSwitch && v != 0 && v != 1) problem = Number(v) + " is neither 0 nor 1";
  else if (v < entry.minValue || v > entry.maxValue)
    problem = Number(v) + " is outside " + Number(entry.minValue) + " .. " + Number(entry.maxValue);
  if (problem.empty()) return v;
  Log::Warning("settings " + store.FilePath() + ": dropped \"" + entry.key + "\" (" + problem + "); using the default");
  // With the key gone, the next read returns the default at the HasKey test and doesn't warn
  // again.
  store.DeleteKey(entry.key);
  return entry.defaultValue;
}

void Comfort_Settings::Store(Setting s, float v) {
  SettingsStore& store = GetWorld().Settings();
  if (kEntries[s].isSwitch) store.SetInt(kEntries[s].key, v > 0.5f ? 1 : 0);
  else store.SetFloat(kEntries[s].key, v);
}

// present tells a control that reads 0 from one that isn't wired up, for which the returned 0
// means nothing.
float Comfort_Settings::ControlValue(Setting s, bool& present) const {
  const Slider* slider = nullptr;
  const Dropdown* dropdown = nullptr;
  switch (s) {
    case InvertLook: dropdown = c_Invert_Look.Get(); break;
    case Captions: dropdown = c_Captions.Get(); break;
    case FieldOfView: slider = c_Field_Of_View.Get(); break;
    case MasterVolume: slider = c_Master_Volume.Get(); break;
    case EffectsVolume: slider = c_Effects_Volume.Get(); break;
    case AmbienceVolume: slider = c_Ambience_Volume.Get(); break;
    case Brightness: slider = c_Brightness.Get(); break;
    case CaptionSize: slider = c_Caption_Size.Get(); break;
    case kCount: break;
  }
  present = slider || dropdown;
  if (slider) return slider->Value();
  return dropdown ? static_cast<float>(dropdown->Value()) : 0.0f;
}

void Comfort_Settings::SetControl(Setting s, float v) {
  switch (s) {
    case InvertLook:
      if (c_Invert_Look) c_Invert_Look->SetValueWithoutNotify(v > 0.5f ? 1 : 0);
      break;
    case Captions:
      if (c_Captions) c_Captions->SetValueWithoutNotify(v > 0.5f ? 1 : 0);
      break;
    default: {
      Slider* slider = s == FieldOfView      ? c_Field_Of_View.Get()
                       : s == MasterVolume   ? c_Master_Volume.Get()
                       : s == EffectsVolume  ? c_Effects_Volume.Get()
                       : s == AmbienceVolume ? c_Ambience_Volume.Get()
                       : s == Brightness     ? c_Brightness.Get()
                                             : c_Caption_Size.Get();
      if (slider) slider->SetValueWithoutNotify(v);
    }
  }
  // What the control shows now (it may have clamped to its own range).
  bool present = false;
  // Recording the displayed value rather than v keeps a clamp from looking like a drag. If 48 is
  // stored and the slider stops at 40, shown_ becomes 40, and TakeControls leaves the stored 48
  // untouched.
  const float shown = ControlValue(s, present);
  shown_[s] = present ? shown : v;
}

void Comfort_Settings::TakeControls() {
  for (int i = 0; i < kCount; ++i) {
    const auto s = static_cast<Setting>(i);
    bool present = false;
    const float v = ControlValue(s, present);
    // A skipped change leaves shown_ as it was, so very small steps add up until together they
    // reach kMoved.
    if (!present || std::abs(v - shown_[s]) < kMoved) continue;
    shown_[s] = v;
    // A slider may reach further than the setting allows: 120 on the field of view is kept and
    // stored as 110. The lower limit of 40 also means that a moved slider can't bring back the 0
    // that stands for the camera's own value.
    values_[s] = std::clamp(v, kEntries[s].minValue, kEntries[s].maxValue);
    Store(s, values_[s]);
    SetValueText(s);
  }
}

// Field of view and caption size fill text with a plain number; the other sliders leave it empty
// and get a percentage further down, so 0.85 reads "85%". The switches have no label and return
// early.
void Comfort_Settings::SetValueText(Setting s) {
  TextLabel* label = nullptr;
  std::string text;
  const float v = values_[s];
  switch (s) {
    case FieldOfView:
      label = t_Field_Of_View.Get();
      text = Number(std::round(v == 0 ? cameraFov_ : v));
      break;
    case MasterVolume: label = t_Master_Volume.Get(); break;
    case EffectsVolume: label = t_Effects_Volume.Get(); break;
    case AmbienceVolume: label = t_Ambience_Volume.Get(); break;
    case Brightness: label = t_Brightness.Get(); break;
    case CaptionSize:
      label = t_Caption_Size.Get();
      text = Number(std::round(v));
      break;
    default: return;
  }
  if (!label) return;
  // Volumes and brightness read as a percentage: 100 is as the game was made.
  if (text.empty()) text = Number(std::round(v * 100)) + "%";
  // The label is set only when the words differ, so calling this again with the same value leaves
  // it alone.
  if (label->Text() != text) label->SetText(text);
}

void Comfort_Settings::ShowValues() {
  for (int i = 0; i < kCount; ++i) SetValueText(static_cast<Setting>(i));
}

// Runs every frame, so a main camera or system that appears after Awake still receives the
// settings.
void Comfort_Settings::Apply() {
  World& world = GetWorld();
  if (s_Input) s_Input->isInvertLook = values_[InvertLook] > 0.5f;
  if (values_[FieldOfView] > 0)
    if (Camera* c = MainCamera()) c->fieldOfView = values_[FieldOfView];
  // A scene that has no sound yet, or draws nothing, gets no system for the defaults.
  AudioSystem* audio = world.GetSystem<AudioSystem>();
  // Creation depends on a value other than 1, but setting the volumes depends only on the system
  // existing. A volume moved back to 1 therefore still reaches the mixer.
  if (!audio && (values_[MasterVolume] != 1 || values_[EffectsVolume] != 1 || values_[AmbienceVolume] != 1))
    audio = &world.GetOrAddSystem<AudioSystem>();
  if (audio) {
    audio->SetMasterVolume(values_[MasterVolume]);
    audio->SetBusVolume(AudioBus::Effects, values_[EffectsVolume]);
    audio->SetBusVolume(AudioBus::Ambience, values_[AmbienceVolume]);
  }
  RenderSystem* render = world.GetSystem<RenderSystem>();
  if (!render && values_[Brightness] != 1) render = &world.GetOrAddSystem<RenderSystem>();
  if (render) render->SetGamma(values_[Brightness]);
  if (s_Captions) {
    s_Captions->isCaptionsOn = values_[Captions] > 0.5f;
    s_Captions->_Font_Size = static_cast<int>(std::lround(values_[CaptionSize]));
  }
}

// Searches by tag only when the remembered camera is gone, inactive or no longer tagged. The
// result is null when the scene has no such camera, so callers must test it.
Camera* Comfort_Settings::MainCamera() {
  Camera* c = camera_.Get();
  if (!c || !c->GetEntity().ActiveInHierarchy() || !c->GetEntity().CompareTag("MainCamera")) {
    Entity* cam = GetScene().FindWithTag("MainCamera");
    c = cam ? cam->GetComponent<Camera>() : nullptr;
    camera_ = c;
  }
  return c;
}

void Comfort_Settings::Update() {
  // Controls are read first so that a drag takes effect in the same frame.
  TakeControls();
  Apply();
}

}  // namespace Com::Vostrane::Comfort
