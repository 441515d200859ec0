// Mesh_Collider_Fixing: level preparation on one branch of the scene. Fixed_Mesh() gives every
// active entity of the branch a mesh collider (of its own mesh); Remove_Mesh() takes the first
// mesh collider off each of them. Run by house-escape-level on the level file.
#pragma once

#include <vector>

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
}

class Mesh_Collider_Fixing : public Platform::Script {
 public:
  Platform::Ref<Platform::Entity> Root_Game_Object;
  // The root and its active descendants, as gathered by the last operation.
  std::vector<Platform::Ref<Platform::Entity>> All_Child_Object;

  void Fields(Platform::FieldVisitor& v) override;
  void Fixed_Mesh();
  void Remove_Mesh();

 private:
  void Gather();
};
