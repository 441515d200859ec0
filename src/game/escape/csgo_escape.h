// CSGO_Escape: the bomb that blows the garage shutter open. Four parts are fitted into it
// (battery, keypad, display, wire), the code arms it and makes it an item that can be carried;
// once the shutter has taken it, it counts down on the "Blast_Text" label and explodes.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
class TextLabel;
}  // namespace Platform

namespace Com::Vostrane::Player {

class Garage_Shutter;

class CSGO_Escape : public Platform::Script {
 public:
  // The parts as shown on the bomb, hidden until fitted.
  Platform::Ref<Platform::Entity> _Battery;
  Platform::Ref<Platform::Entity> _Code_Key_Pad;
  Platform::Ref<Platform::Entity> _Display;
  Platform::Ref<Platform::Entity> _Wire;
  bool isBattery = false;
  bool isCodeKeyPad = false;
  bool isDisplay = false;
  bool isWire = false;
  bool isPickUp = false;
  bool isStart_Bomb_Blast = false;
  bool isBlast = false;
  bool isCode_Done = false;
  // Set by the shutter once the bomb sits on it.
  bool isBomb_Set = false;
  bool isCompleted = false;
  Platform::Ref<Garage_Shutter> _Shutter;
  Platform::AudioClipName _Battery_Plug_In;
  Platform::AudioClipName _Wire_Plug_In;
  Platform::AudioClipName _Display_Plug_In;
  Platform::AudioClipName _Code_Done;
  Platform::Ref<Platform::TextLabel> _Text;
  // Seconds of countdown; counts down in place.
  float _Timer_Value = 0;
  Platform::TemplateRef _Blast_Partical;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

  // Fitting a part or entering the code; the interaction controller checks beforehand that
  // the part is missing. Each plays its sound at the bomb, shows the part, sets the flag.
  void _Set_Battery();
  void _Set_Code_Key_Pad();
  void _Set_Display();
  void _Set_Wire();
  void _Set_Code();
  bool _Get_Battery() const { return isBattery; }
  bool _Get_Display() const { return isDisplay; }
  bool _Get_Keypad() const { return isCodeKeyPad; }
  bool _Get_Wire() const { return isWire; }

  // "Blast in " and the seconds left with four decimals, in the device's decimal separator.
  static std::string Countdown_Text(float secondsLeft, const std::string& decimalSeparator);

 private:
  void Fit(const Platform::AudioClipName& sound, Platform::Entity* part, bool& flag);
  void Count_Down();
  void Blast();
  // Read once when the bomb is created: the label follows the player's own number format.
  std::string _Decimal_Separator = ".";
};

}  // namespace Com::Vostrane::Player
