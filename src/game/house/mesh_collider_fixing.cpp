#include "game/house/mesh_collider_fixing.h"

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/physics/mesh_collider.h"

void Mesh_Collider_Fixing::Fields(Platform::FieldVisitor& v) {
  v("Root_Game_Object", Root_Game_Object);
  v("All_Child_Object", All_Child_Object);
}

void Mesh_Collider_Fixing::Gather() {
  All_Child_Object.clear();
  // Depth first, the root first; an inactive entity is skipped with everything below it.
  std::vector<Platform::Entity*> stack{Root_Game_Object.Get()};
  while (!stack.empty()) {
    Platform::Entity* e = stack.back();
    stack.pop_back();
    if (!e->ActiveInHierarchy()) continue;
    All_Child_Object.emplace_back(e);
    const auto& children = e->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back(*it);
  }
}

void Mesh_Collider_Fixing::Fixed_Mesh() {
  if (!Root_Game_Object) return;
  Gather();
  // A new collider takes the entity's mesh by itself when it becomes live.
  for (auto& e : All_Child_Object)
    if (!e->GetComponent<Platform::MeshCollider>()) e->AddComponent<Platform::MeshCollider>();
}

void Mesh_Collider_Fixing::Remove_Mesh() {
  if (!Root_Game_Object) return;
  Gather();
  for (auto& e : All_Child_Object)
    if (auto* collider = e->GetComponent<Platform::MeshCollider>()) GetScene().DestroyImmediate(collider);
}
