// Light_Setup: level preparation. Get_Lights() gathers the entities of every active light of
// the scene under this script's entity, keeping where each stands. Run by house-escape-level
// on the level file; no script of the game calls it.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Light;
}

namespace Com::Vostrane::Tools {

class Light_Setup : public Platform::Script {
 public:
  // The lights found by the last Get_Lights().
  std::vector<Platform::Ref<Platform::Light>> c_Light;

  void Fields(Platform::FieldVisitor& v) override;
  void Get_Lights();
};

}  // namespace Com::Vostrane::Tools
