/*
 * Owns a scene's entities and runs their lives from creation to destruction. New entities are
 * appended to entities_, and a build bracket holds back their hooks until they are complete.
 * Destroy only queues; ProcessDestroys later runs the hooks, clears the liveness tokens and frees
 * the memory. scripts_ holds plain pointers into components the entities own, so each path that
 * frees a script first drops it from that list.
 */
#include "platform/core/scene.h"

#include <algorithm>
#include <limits>
#include <unordered_set>

#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/scene_file.h"
#include "platform/core/script.h"
#include "platform/core/world.h"

namespace Platform {

Scene::Scene(World& world, std::string name) : world_(world), name_(std::move(name)) {}

Scene::~Scene() { TearDown(); }

void Scene::TearDown() {
  // Makes a second call a no-op, so the destructor can follow an explicit TearDown without running
  // the hooks twice.
  if (tearingDown_) return;
  tearingDown_ = true;
  // Every component says goodbye while all of them still exist.
  for (auto& e : entities_) {
    for (auto& c : e->components_) {
      c->destroyRequested_ = true;
      if (auto* s = dynamic_cast<Script*>(c.get())) s->StopAllSequences();
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  }
  // A separate pass, so OnDestroy starts only after the live components have all had OnDisable; a
  // component that is not awake gets no OnDestroy.
  for (auto& e : entities_)
    for (auto& c : e->components_)
      if (c->awake_) c->OnDestroy();
  for (auto& e : entities_) {
    for (auto& c : e->components_) c->MarkDead();
    e->MarkDead();
  }
  scripts_.clear();
  // Children before parents, newest first.
  while (!entities_.empty()) entities_.pop_back();
}

Entity* Scene::CreateEntity(std::string name, Entity* parent, int id) {
  // With nextId_ at 5, id 0 gives 5 and moves the counter to 6; an explicit 12 then moves it to
  // 13, while an explicit 3 leaves it alone. Explicit ids are not checked for duplicates.
  if (id <= 0) id = nextId_;
  // id + 1 must not overflow (files keep their ids far below, but code may name any id).
  if (id >= nextId_ && id < std::numeric_limits<int>::max()) nextId_ = id + 1;
  entities_.push_back(std::make_unique<Entity>(this, id, std::move(name)));
  Entity* e = entities_.back().get();
  if (parent) e->SetParent(parent, false);
  return e;
}

Entity* Scene::Instantiate(const TemplateRef& tmpl, Vec3 position, Quat rotation, Entity* parent) {
  return InstantiateImpl(tmpl, parent, &position, &rotation);
}

Entity* Scene::Instantiate(const TemplateRef& tmpl, Entity* parent) {
  return InstantiateImpl(tmpl, parent, nullptr, nullptr);
}

Entity* Scene::InstantiateImpl(const TemplateRef& tmpl, Entity* parent, const Vec3* position,
                               const Quat* rotation) {
  // Keeps hooks from running until the clone has its name and pose. A null position or rotation
  // leaves what the template set.
  BeginBuild();
  size_t first = entities_.size();
  Entity* root = nullptr;
  try {
    root = SceneFile::InstantiateTemplate(world_, *this, tmpl.name, parent);
    root->SetName(tmpl.name + "(Clone)");
    if (position) root->GetTransform().SetPosition(*position);
    if (rotation) root->GetTransform().SetRotation(*rotation);
  } catch (const LoadError& err) {
    Log::Error(err.what());
    // Nothing of a broken template stays in the scene.
    for (size_t i = first; i < entities_.size(); ++i) {
      Entity* e = entities_[i].get();
      // A parent with a lower id than the first new entity was there before the clone and
      // survives, so the new child must leave its list before being freed.
      if (Entity* p = e->Parent(); p && p->Id() < entities_[first]->Id()) {
        auto& sib = p->transform_.children_;
        sib.erase(std::remove(sib.begin(), sib.end(), e), sib.end());
      }
      for (auto& c : e->components_) c->MarkDead();
    }
    scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(), [](Script* s) { return !s->IsAlive(); }),
                   scripts_.end());
    entities_.resize(first);
    root = nullptr;
  }
  EndBuild();
  return root;
}

void Scene::Destroy(Entity* entity) {
  if (!entity || entity->destroyRequested_) return;
  // Marks the whole subtree at once so that lookups by name or tag skip it from now on, but queues
  // only the root; DestroyNow finds the rest.
  std::vector<Entity*> stack{entity};
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    e->destroyRequested_ = true;
    for (Entity* c : e->GetTransform().Children()) stack.push_back(c);
  }
  pendingEntityDestroys_.push_back(Ref<Entity>(entity));
}

void Scene::Destroy(Component* component) {
  if (!component || component->destroyRequested_) return;
  // The request flag is not set here, so a component may be queued twice; the second entry reads
  // as null once ProcessDestroys has marked the component dead.
  pendingComponentDestroys_.push_back(Ref<Component>(component));
}

void Scene::DestroyImmediate(Component* component) {
  if (!component || !component->IsAlive()) return;
  Component* c = component;
  c->destroyRequested_ = true;
  if (auto* s = dynamic_cast<Script*>(c)) s->StopAllSequences();
  if (c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
  if (c->awake_) c->OnDestroy();
  c->MarkDead();
  scripts_.erase(std::remove(scripts_.begin(), scripts_.end(), c), scripts_.end());
  auto& comps = c->entity_->components_;
  comps.erase(std::remove_if(comps.begin(), comps.end(), [c](const std::unique_ptr<Component>& o) { return o.get() == c; }),
              comps.end());
}

const std::string& Scene::SettingsSection(const std::string& section) const {
  static const std::string empty;
  auto it = settings_.find(section);
  return it == settings_.end() ? empty : it->second;
}

Entity* Scene::FindWithTag(const std::string& tag) const {
  for (auto& e : entities_)
    if (e->ActiveInHierarchy() && !e->destroyRequested_ && e->Tag() == tag) return e.get();
  return nullptr;
}

std::vector<Entity*> Scene::FindAllWithTag(const std::string& tag) const {
  std::vector<Entity*> out;
  for (auto& e : entities_)
    if (e->ActiveInHierarchy() && !e->destroyRequested_ && e->Tag() == tag) out.push_back(e.get());
  return out;
}

Entity* Scene::FindByName(const std::string& name) const {
  for (auto& e : entities_)
    if (e->ActiveInHierarchy() && !e->destroyRequested_ && e->Name() == name) return e.get();
  return nullptr;
}

Entity* Scene::FindById(int id) const {
  // No filter here: an entity waiting to be destroyed is still found until ProcessDestroys erases
  // it.
  for (auto& e : entities_)
    if (e->Id() == id) return e.get();
  return nullptr;
}

std::vector<Entity*> Scene::Roots() const {
  std::vector<Entity*> out;
  for (auto& e : entities_)
    if (!e->Parent()) out.push_back(e.get());
  return out;
}

void Scene::OnComponentAdded(Component* c) {
  if (auto* s = dynamic_cast<Script*>(c)) scripts_.push_back(s);
}

void Scene::ProcessDestroys() {
  // Components first; a hook run here may ask for more destroys, handled in the same pass.
  for (size_t i = 0; i < pendingComponentDestroys_.size(); ++i) {
    // Indexed access, because a hook may append to the queue and move its storage.
    Component* c = pendingComponentDestroys_[i].Get();
    if (!c) continue;
    c->destroyRequested_ = true;
    if (auto* s = dynamic_cast<Script*>(c)) s->StopAllSequences();
    if (c->live_) {
      c->live_ = false;
      c->OnDisable();
    }
    if (c->awake_) c->OnDestroy();
    c->MarkDead();
  }
  for (size_t i = 0; i < pendingEntityDestroys_.size(); ++i) {
    Entity* e = pendingEntityDestroys_[i].Get();
    if (e) DestroyNow(e);
  }
  if (pendingComponentDestroys_.empty() && pendingEntityDestroys_.empty()) return;
  pendingComponentDestroys_.clear();
  pendingEntityDestroys_.clear();

  // The order matters: scripts_ is filtered while dead scripts can still be read, and only then
  // are dead components and entities freed.
  scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(), [](Script* s) { return !s->IsAlive(); }),
                 scripts_.end());
  for (auto& e : entities_) {
    auto& comps = e->components_;
    comps.erase(std::remove_if(comps.begin(), comps.end(), [](const std::unique_ptr<Component>& c) { return !c->IsAlive(); }),
                comps.end());
  }
  entities_.erase(std::remove_if(entities_.begin(), entities_.end(), [](const std::unique_ptr<Entity>& e) { return !e->IsAlive(); }),
                  entities_.end());
}

// Walks the subtree afresh, so children attached since Destroy go too. Parents come before
// children: A with children B and C gives A, C, B. Nothing is freed here, only marked dead for the
// sweeps in ProcessDestroys.
void Scene::DestroyNow(Entity* root) {
  std::vector<Entity*> subtree;
  std::vector<Entity*> stack{root};
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    subtree.push_back(e);
    for (Entity* c : e->GetTransform().Children()) stack.push_back(c);
  }
  for (Entity* e : subtree) {
    e->destroyRequested_ = true;
    for (auto& c : e->components_) {
      c->destroyRequested_ = true;
      if (auto* s = dynamic_cast<Script*>(c.get())) s->StopAllSequences();
      if (c->live_) {
        c->live_ = false;
        c->OnDisable();
      }
    }
  }
  for (Entity* e : subtree)
    for (auto& c : e->components_)
      if (c->awake_) c->OnDestroy();
  // Only the root is unlinked, as its parent may survive and would keep a dangling child pointer.
  if (Entity* p = root->Parent()) {
    auto& sib = p->transform_.children_;
    sib.erase(std::remove(sib.begin(), sib.end(), root), sib.end());
    root->transform_.parent_ = nullptr;
  }
  for (Entity* e : subtree) {
    for (auto& c : e->components_) c->MarkDead();
    e->MarkDead();
  }
}

void Scene::BeginBuild() {
  if (buildDepth_++ == 0) buildStart_ = entities_.size();
}

void Scene::EndBuild() {
  // Only the outermost end goes on. A template cloned during a scene load takes the depth from 1
  // to 2 and back to 1, so its entities wait for the load's own end.
  if (--buildDepth_ > 0) return;
  size_t start = buildStart_;
  // Sizes are read again on each turn, so entities and components added by hooks under RefreshLive
  // are visited too.
  for (size_t i = start; i < entities_.size(); ++i) {
    Entity* e = entities_[i].get();
    for (size_t k = 0; k < e->components_.size(); ++k) e->components_[k]->RefreshLive();
  }
}

}  // namespace Platform
