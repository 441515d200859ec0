/*
 * Fills the global type registry from the platform's modules, once per process however often it is
 * called.
 */
#include "platform/animation/animation_types.h"
#include "platform/audio/audio_types.h"
#include "platform/core/type_registry.h"
#include "platform/device/device_types.h"
#include "platform/input/input_types.h"
#include "platform/navigation/navigation_types.h"
#include "platform/physics/physics_types.h"
#include "platform/render/render_types.h"
#include "platform/ui/ui_types.h"

namespace Platform {

void RegisterPlatformTypes() {
  static bool done = false;
  if (done) return;
  // Set before the registrations run, so a call made from inside one of them returns at once
  // instead of registering twice.
  done = true;
  TypeRegistry& r = TypeRegistry::Global();
  RegisterPhysicsTypes(r);
  RegisterNavigationTypes(r);
  RegisterAnimationTypes(r);
  RegisterAudioTypes(r);
  RegisterRenderTypes(r);
  RegisterUiTypes(r);
  RegisterInputTypes(r);
  RegisterDeviceTypes(r);
}

}  // namespace Platform
