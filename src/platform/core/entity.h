// Entity: a named object of a scene with a tag, a layer, an active flag, a Transform and its
// components. Components are owned by the entity; everything else links to them with Ref<T>.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/script.h"
#include "platform/core/object.h"
#include "platform/core/transform.h"

namespace Platform {

class Scene;
class World;

class Entity final : public Object {
 public:
  Entity(Scene* scene, int id, std::string name);
  ~Entity() override;

  int Id() const { return id_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  const std::string& Tag() const { return tag_; }
  void SetTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(const std::string& t) const { return tag_ == t; }
  int Layer() const { return layer_; }
  void SetLayer(int layer);

  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  // Activation reaches the whole subtree: scripts awake on first activation, their sequences
  // end on deactivation.
  void SetActive(bool active);

  Transform& GetTransform() { return transform_; }
  const Transform& GetTransform() const { return transform_; }
  Entity* Parent() const { return transform_.Parent(); }
  // Reparents; with `keepWorldPose` the world position, rotation and (as far as possible) scale
  // stay as they were. A null parent makes the entity a root.
  void SetParent(Entity* parent, bool keepWorldPose = true);

  Scene& GetScene() const { return *scene_; }
  World& GetWorld() const;
  bool IsDestroyRequested() const { return destroyRequested_; }

  // Components.
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }
  template <class T, class... Args>
  T* AddComponent(Args&&... args);
  // Adds an already-built component (used by the loader, which creates by type name).
  Component* AddComponentInstance(std::unique_ptr<Component> c);
  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroyRequested()) out.push_back(t);
    return out;
  }
  // Depth first, the entity itself first; inactive entities are skipped unless asked for.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // The entity itself first, then its parents.
  template <class T>
  T* GetComponentInParent() const {
    for (const Entity* e = this; e; e = e->Parent())
      if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }

 private:
  friend class Scene;
  void RefreshActiveInHierarchy();
  void AttachComponent(Component* c);

  Scene* scene_;
  int id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T, class... Args>
T* Entity::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto owned = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = owned.get();
  ScriptHookSetter<T>::Apply(raw);
  AddComponentInstance(std::move(owned));
  return raw;
}

template <class T>
T* Entity::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Entity* child : transform_.Children())
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Entity::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  if (!includeInactive && !activeInHierarchy_) return out;
  for (T* t : GetComponents<T>()) out.push_back(t);
  for (Entity* child : transform_.Children())
    for (T* t : child->GetComponentsInChildren<T>(includeInactive)) out.push_back(t);
  return out;
}

}  // namespace Platform
