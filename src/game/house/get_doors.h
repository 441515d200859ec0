// Get_Doors: level preparation. Doors() gathers every active door of the scene (tag "Door")
// under this script's entity, keeping where each stands. Run by house-escape-level on the
// level file; no script of the game calls it.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
}

namespace Com::Vostrane::Tools {

class Get_Doors : public Platform::Script {
 public:
  // The doors found by the last Doors().
  std::vector<Platform::Ref<Platform::Entity>> g_Doors;

  void Fields(Platform::FieldVisitor& v) override;
  void Doors();
};

}  // namespace Com::Vostrane::Tools
