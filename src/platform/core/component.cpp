/*
 * Reaches the scene and world through the owning entity, and turns changes of activity into
 * lifecycle hooks. RefreshLive calls OnEnable or OnDisable only when the wanted state differs from
 * live_, so repeated calls do no harm.
 */
#include "platform/core/component.h"

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"

namespace Platform {

Transform& Component::GetTransform() const { return entity_->GetTransform(); }
Scene& Component::GetScene() const { return entity_->GetScene(); }
World& Component::GetWorld() const { return entity_->GetWorld(); }

bool Component::IsActiveAndEnabled() const {
  return enabled_ && entity_ && entity_->ActiveInHierarchy() && !destroyRequested_;
}

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (!entity_->GetScene().Building()) RefreshLive();
}

void Component::RefreshLive() {
  bool entityActive = entity_->ActiveInHierarchy() && !destroyRequested_;
  if (entityActive && !awake_) {
    // Set before the hook, so a RefreshLive nested inside Awake cannot run it twice.
    awake_ = true;
    Awake();
  }
  // Sequences end with the entity's activity, not with the script's enabled flag.
  if (!entityActive)
    if (auto* script = dynamic_cast<Script*>(this)) script->StopAllSequences();
  // Reads enabled_ after Awake, so a component that disables itself there gets no OnEnable.
  bool want = entityActive && enabled_ && awake_;
  if (want == live_) return;
  live_ = want;
  if (live_) {
    OnEnable();
  } else {
    OnDisable();
  }
}

const std::string& Component::TypeName() const { return TypeRegistry::Global().NameOf(typeid(*this)); }

}  // namespace Platform
