/*
 * Owns an entity's components and its place in the hierarchy. SetActive and SetParent both end in
 * RefreshActiveInHierarchy, which works out the effective state, refreshes this entity's
 * components and then goes down to the children.
 */
#include "platform/core/entity.h"

#include <algorithm>

#include "platform/core/scene.h"

namespace Platform {

Entity::Entity(Scene* scene, int id, std::string name)
    : scene_(scene), id_(id), name_(std::move(name)), transform_(this) {}

Entity::~Entity() {
  // Later components may refer to earlier ones while they go.
  while (!components_.empty()) components_.pop_back();
}

World& Entity::GetWorld() const { return scene_->GetWorld(); }

void Entity::SetLayer(int layer) { layer_ = std::clamp(layer, 0, 31); }

void Entity::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void Entity::RefreshActiveInHierarchy() {
  bool want = activeSelf_ && (!Parent() || Parent()->ActiveInHierarchy());
  bool changed = want != activeInHierarchy_;
  activeInHierarchy_ = want;
  if (changed && !scene_->Building()) {
    // Index loop: a hook may add components to this entity.
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->RefreshLive();
  }
  // While the scene is building, the walk goes on even without a change here, but no hooks run.
  if (changed || scene_->Building()) {
    // A copy, because hooks run further down may reparent entities and so alter the list.
    std::vector<Entity*> children = transform_.Children();
    for (Entity* c : children) c->RefreshActiveInHierarchy();
  }
}

void Entity::SetParent(Entity* parent, bool keepWorldPose) {
  if (parent == Parent()) return;
  // Refuse cycles: a parent inside our own subtree.
  for (Entity* p = parent; p; p = p->Parent())
    if (p == this) return;
  // The world pose has to be read while the old parent is still linked.
  Vec3 pos = transform_.Position();
  Quat rot = transform_.Rotation();
  Vec3 scale = transform_.LossyScale();
  if (Entity* old = Parent()) {
    auto& siblings = old->transform_.children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  }
  transform_.parent_ = parent;
  if (parent) parent->transform_.children_.push_back(this);
  if (keepWorldPose) {
    Vec3 parentScale = parent ? parent->transform_.LossyScale() : Vec3::One();
    // World scale 6 under a parent of scale 2 gives local scale 3; a parent scale near zero leaves
    // the value undivided.
    auto safeDiv = [](float a, float b) { return std::fabs(b) > 1e-8f ? a / b : a; };
    transform_.localScale_ = {safeDiv(scale.x, parentScale.x), safeDiv(scale.y, parentScale.y),
                              safeDiv(scale.z, parentScale.z)};
    transform_.SetRotation(rot);
    transform_.SetPosition(pos);
  }
  ++transform_.version_;
  // The new parent may differ in activity from the old one, so hooks can run before this returns.
  RefreshActiveInHierarchy();
}

Component* Entity::AddComponentInstance(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // The owner is set first because RefreshLive and the hooks reach the scene through it.
  raw->entity_ = this;
  components_.push_back(std::move(c));
  scene_->OnComponentAdded(raw);
  if (!scene_->Building()) raw->RefreshLive();
  return raw;
}

}  // namespace Platform
