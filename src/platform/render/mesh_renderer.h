// MeshRenderer: draws its entity's mesh with a material. "mesh" names a primitive or a data
// mesh (MeshLibrary), "material" a material file (MaterialLibrary). The renderer's own
// "color" tints the material's colour (white leaves it), "texture" replaces its main texture
// when set, "emission" adds to its glow. It is also the entity's MeshProvider, so a mesh
// collider on the entity collides with exactly what is drawn.
// Depends on core.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/fields.h"
#include "platform/core/mesh_data.h"

namespace Platform {

struct Material;

class MeshRenderer : public Component, public MeshProvider {
 public:
  MeshName mesh{"Box"};
  MaterialName material{"Default"};
  Color color = Color::White();
  TextureName texture;
  Color emission = Color::Clear();
  bool castShadows = true;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  const MeshData* GetMeshData() const override;
  // The shared material (never null: "Default" when the named one cannot be read).
  const Material& GetMaterial() const;

  // The main texture: this renderer's own when set, else the material's.
  const std::string& MainTexture() const;
  // Replaces the main texture from now on (an unknown name is refused with a warning).
  bool SetTexture(const TextureName& name);
  void SetColor(Color c) { color = c; }

 private:
  mutable const MeshData* meshData_ = nullptr;
  mutable std::string resolvedMesh_;
  mutable const Material* material_ = nullptr;
  mutable std::string resolvedMaterial_;
};

}  // namespace Platform
