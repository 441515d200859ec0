// Scene: the loaded entities of one scene file, in creation order, with the lookups the game
// uses. Creating, activating and destroying while the scene is walked is safe: destroys are
// deferred to the end of the frame, and scripts created during a frame start on the next.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/entity.h"
#include "platform/core/fields.h"

namespace Platform {

class World;
class Script;

class Scene {
 public:
  Scene(World& world, std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& Name() const { return name_; }
  World& GetWorld() const { return world_; }

  // A new active entity at the origin; `id` 0 picks the next free id.
  Entity* CreateEntity(std::string name, Entity* parent = nullptr, int id = 0);
  // Clones a template: the root is named "<template>(Clone)". Its scripts are awake when this
  // returns and start on the next frame. Null (with an error logged) if the template is bad.
  Entity* Instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, Entity* parent = nullptr);
  Entity* Instantiate(const TemplateRef& tmpl, Entity* parent = nullptr);

  // Deferred to the end of the frame; the entity's children go with it.
  void Destroy(Entity* entity);
  void Destroy(Component* component);
  // Within the call, not at the end of the frame (level preparation works on scenes that never
  // run a frame). Never call it on a component whose own code is running.
  void DestroyImmediate(Component* component);

  // Lookups among entities active in the hierarchy, in creation order.
  template <class T>
  T* FindFirst() const {
    for (auto& e : entities_)
      if (e->ActiveInHierarchy() && !e->IsDestroyRequested())
        if (T* t = e->GetComponent<T>()) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (auto& e : entities_)
      if (e->ActiveInHierarchy() && !e->IsDestroyRequested())
        for (T* t : e->GetComponents<T>()) out.push_back(t);
    return out;
  }
  Entity* FindWithTag(const std::string& tag) const;
  std::vector<Entity*> FindAllWithTag(const std::string& tag) const;
  Entity* FindByName(const std::string& name) const;
  // Any entity, active or not, by its stable id.
  Entity* FindById(int id) const;

  const std::vector<std::unique_ptr<Entity>>& Entities() const { return entities_; }
  const std::vector<Script*>& Scripts() const { return scripts_; }
  std::vector<Entity*> Roots() const;
  int NextFreeId() const { return nextId_; }

  // Scene-wide settings of the modules ("navigation", "render", ...), as JSON text; empty
  // when the scene file has none.
  const std::string& SettingsSection(const std::string& section) const;
  void SetSettingsSection(const std::string& section, std::string json) { settings_[section] = std::move(json); }
  const std::map<std::string, std::string>& SettingsSections() const { return settings_; }

  // Disables and destroys every component, all while the entities still exist (the
  // destructor does it too; the world calls it before a new scene takes this one's place).
  void TearDown();

  // Frame step 8.
  void ProcessDestroys();
  // While building (scene load, template clone) no lifecycle hook runs; ending it awakes and
  // enables every live component of the entities created meanwhile, in creation order.
  void BeginBuild();
  void EndBuild();
  bool Building() const { return buildDepth_ > 0; }

 private:
  friend class Entity;
  void OnComponentAdded(Component* c);
  void DestroyNow(Entity* e);
  Entity* InstantiateImpl(const TemplateRef& tmpl, Entity* parent, const Vec3* position, const Quat* rotation);

  World& world_;
  std::string name_;
  std::vector<std::unique_ptr<Entity>> entities_;
  std::vector<Script*> scripts_;
  std::vector<Ref<Entity>> pendingEntityDestroys_;
  std::vector<Ref<Component>> pendingComponentDestroys_;
  size_t buildStart_ = 0;
  int buildDepth_ = 0;
  int nextId_ = 1;
  bool tearingDown_ = false;
  std::map<std::string, std::string> settings_;
};

}  // namespace Platform
