/*
 * Runs a bomb from assembly to explosion. The _Set_ methods go through Fit, which raises a flag
 * for each step; Update reads the flags every frame and drives pick-up, countdown and blast. The
 * blast is passed on through the shutter's isBlast_Done, which also tells the bomb to remove
 * itself.
 */
#include "game/escape/csgo_escape.h"

#include "game/escape/garage_shutter.h"
#include "platform/audio/audio_source.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/device/number_locale.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::Player {

namespace {
constexpr const char* kLabelName = "Blast_Text";
constexpr const char* kLabelPrefix = "Blast in ";
constexpr const char* kPickUpTag = "Pick_Up";
constexpr int kCountdownDecimals = 4;
}  // namespace

void CSGO_Escape::Fields(Platform::FieldVisitor& v) {
  v("_Battery", _Battery);
  v("_Code_Key_Pad", _Code_Key_Pad);
  v("_Display", _Display);
  v("_Wire", _Wire);
  v("isBattery", isBattery);
  v("isCodeKeyPad", isCodeKeyPad);
  v("isDisplay", isDisplay);
  v("isWire", isWire);
  v("isPickUp", isPickUp);
  v("isStart_Bomb_Blast", isStart_Bomb_Blast);
  v("isBlast", isBlast);
  v("isCode_Done", isCode_Done);
  v("isBomb_Set", isBomb_Set);
  v("isCompleted", isCompleted);
  v("_Battery_Plug_In", _Battery_Plug_In);
  v("_Wire_Plug_In", _Wire_Plug_In);
  v("_Display_Plug_In", _Display_Plug_In);
  v("_Code_Done", _Code_Done);
  v("_Timer_Value", _Timer_Value);
  v("_Blast_Partical", _Blast_Partical);
}

void CSGO_Escape::Awake() {
  // Parts start hidden, and Fit shows each one as it is put in.
  for (auto* part : {_Battery.Get(), _Code_Key_Pad.Get(), _Display.Get(), _Wire.Get()})
    if (part) part->SetActive(false);
  _Shutter = GetScene().FindFirst<Garage_Shutter>();
  if (Platform::Entity* label = GetScene().FindByName(kLabelName)) _Text = label->GetComponent<Platform::TextLabel>();
  _Decimal_Separator = Platform::NumberLocale::DecimalSeparator();
}

// With a comma as separator, 12.5 seconds reads "Blast in 12,5000".
std::string CSGO_Escape::Countdown_Text(float secondsLeft, const std::string& decimalSeparator) {
  return kLabelPrefix + Platform::NumberLocale::FormatFixed(secondsLeft, kCountdownDecimals, decimalSeparator);
}

// The order lets one frame run several steps: the frame in which Count_Down raises isBlast also
// calls Blast and then destroys the entity. Without a shutter those last two steps are skipped.
void CSGO_Escape::Update() {
  if (isBattery && isCodeKeyPad && isDisplay && isWire && !isCompleted) isCompleted = true;
  // isPickUp limits this to one frame, so the tag is not written again afterwards.
  if (isCode_Done && !isPickUp) {
    GetEntity().SetTag(kPickUpTag);
    isPickUp = true;
  }
  if (isBomb_Set && !isStart_Bomb_Blast) isStart_Bomb_Blast = true;
  if (isStart_Bomb_Blast && !isBlast) Count_Down();
  if (isBlast && _Shutter && !_Shutter->isBlast_Done) Blast();
  if (_Shutter && _Shutter->isBlast_Done) GetScene().Destroy(&GetEntity());
}

// With 0.01 left and frames of 0.02, the first call shows -0.0100 and the second shows 0 and sets
// isBlast. Exactly 0 still counts as time left.
void CSGO_Escape::Count_Down() {
  // The end is tested before subtracting: the frame that goes below zero still shows its
  // negative value, and the next one explodes.
  if (_Timer_Value < 0) {
    if (_Text) _Text->SetText(std::string(kLabelPrefix) + "0");
    isBlast = true;
    return;
  }
  _Timer_Value -= GetWorld().GetTime().DeltaTime();
  if (_Text) _Text->SetText(Countdown_Text(_Timer_Value, _Decimal_Separator));
}

// Needs a shutter: Update checks _Shutter before the call, and the last line uses it unchecked.
// Setting isBlast_Done also keeps Blast from running again.
void CSGO_Escape::Blast() {
  if (_Blast_Partical.Valid())
    GetScene().Instantiate(_Blast_Partical, GetTransform().Position(), Platform::Quat::Identity());
  if (_Text) _Text->GetEntity().SetActive(false);
  _Shutter->isBlast_Done = true;
}

void CSGO_Escape::Fit(const Platform::AudioClipName& sound, Platform::Entity* part, bool& flag) {
  if (sound.Valid()) Platform::AudioSource::PlayClipAtPoint(GetWorld(), sound, GetTransform().Position());
  if (part) part->SetActive(true);
  flag = true;
}

void CSGO_Escape::_Set_Battery() { Fit(_Battery_Plug_In, _Battery.Get(), isBattery); }
void CSGO_Escape::_Set_Code_Key_Pad() { Fit(_Display_Plug_In, _Code_Key_Pad.Get(), isCodeKeyPad); }
void CSGO_Escape::_Set_Display() { Fit(_Display_Plug_In, _Display.Get(), isDisplay); }
void CSGO_Escape::_Set_Wire() { Fit(_Wire_Plug_In, _Wire.Get(), isWire); }
// The code has no part to show, so Fit gets null and only plays the sound and sets the flag.
void CSGO_Escape::_Set_Code() { Fit(_Code_Done, nullptr, isCode_Done); }

}  // namespace Com::Vostrane::Player
