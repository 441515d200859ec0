// Check_Internet: play needs a network route. Each frame it shows the no-internet screen while
// the device reports none, and writes the game's time scale: 0 while that screen is up or the
// settings key has paused the game, else 1.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::UI {

class Check_Internet : public Platform::Script {
 public:
  Platform::Ref<Platform::Entity> _No_Internet_Screen;
  static inline bool isInternet = false;
  bool isChecking = false;

  void Fields(Platform::FieldVisitor& v) override;
  void Update() override;
};

}  // namespace Com::Vostrane::UI
