// Component: a part attached to an entity (platform parts and the game's scripts alike).
// Lifecycle, called by the platform only:
//   Awake      once, when the entity is first active in the hierarchy (after a whole scene has
//              been created and its fields set);
//   OnEnable   each time the component becomes live (entity active in hierarchy and enabled);
//   OnDisable  each time it stops being live (also before destruction);
//   OnDestroy  once, when it is destroyed at the end of a frame or with its scene.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace Platform {

class Entity;
class Transform;
class Scene;
class World;
class FieldVisitor;

class Component : public Object {
 public:
  ~Component() override = default;

  Entity& GetEntity() const { return *entity_; }
  Transform& GetTransform() const;
  Scene& GetScene() const;
  World& GetWorld() const;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Entity active in the hierarchy and the component enabled.
  bool IsActiveAndEnabled() const;
  bool IsLive() const { return live_; }
  bool IsAwake() const { return awake_; }
  bool IsDestroyRequested() const { return destroyRequested_; }

  // The registered type name ("BoxCollider", "GameManager"); empty for unregistered types.
  const std::string& TypeName() const;

  // Every designer-set value, declared once: serves loading, saving and validation.
  virtual void Fields(FieldVisitor&) {}

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 protected:
  Component() = default;

 private:
  friend class Entity;
  friend class Scene;
  friend class World;
  // Brings `live_` in line with the entity's state, calling Awake/OnEnable/OnDisable.
  void RefreshLive();

  Entity* entity_ = nullptr;
  bool enabled_ = true;
  bool live_ = false;
  bool awake_ = false;
  bool destroyRequested_ = false;
};

}  // namespace Platform
