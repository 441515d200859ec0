/*
 * Scales the turn by the frame time, so its speed does not depend on the frame rate.
 */
#include "game/demo/demo_spinner.h"

#include "platform/core/entity.h"
#include "platform/core/world.h"

namespace Demo {

void Demo_Spinner::Update() {
  GetTransform().Rotate({0, degreesPerSecond * GetWorld().GetTime().DeltaTime(), 0});
}

}  // namespace Demo
