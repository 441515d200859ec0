/*
 * Resolves the mesh and material names of a renderer to the shared assets when they are asked for,
 * and keeps the pointers until a name changes. While enabled, the component is registered with the
 * world's RenderSystem.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/render_system.h"
#include "platform/render/texture_library.h"

namespace Platform {

void MeshRenderer::Fields(FieldVisitor& v) {
  v("mesh", mesh);
  v("material", material);
  v("color", color);
  v("texture", texture);
  v("emission", emission);
  v("castShadows", castShadows);
}

const MeshData* MeshRenderer::GetMeshData() const {
  // Names are public fields, so re-resolve whenever one was changed since the last look.
  if (resolvedMesh_ != mesh.name || (!meshData_ && resolvedMesh_.empty())) {
    // Recorded before the lookup, so a failed name gives null and is logged once, not on each
    // call, until the name changes.
    resolvedMesh_ = mesh.name;
    meshData_ = nullptr;
    if (!mesh.name.empty()) {
      std::string error;
      meshData_ = MeshLibrary::Find(GetWorld().Assets(), mesh.name, &error);
      if (!meshData_) Log::Error("MeshRenderer on \"" + GetEntity().Name() + "\": " + error);
    }
  }
  return meshData_;
}

const Material& MeshRenderer::GetMaterial() const {
  if (!material_ || resolvedMaterial_ != material.name) {
    resolvedMaterial_ = material.name;
    std::string error;
    material_ = MaterialLibrary::Find(GetWorld().Assets(), material.name.empty() ? "Default" : material.name, &error);
    if (!material_) {
      Log::Error("MeshRenderer on \"" + GetEntity().Name() + "\": " + error);
      // The fallback is kept under the failed name, which stops repeated lookups. "Default" needs
      // no file, so the dereference below has a material to return.
      material_ = MaterialLibrary::Find(GetWorld().Assets(), "Default");
    }
  }
  return *material_;
}

const std::string& MeshRenderer::MainTexture() const {
  return texture.Valid() ? texture.name : GetMaterial().texture;
}

bool MeshRenderer::SetTexture(const TextureName& name) {
  // A name that is not Valid skips the check and is stored, which makes MainTexture return the
  // material's texture again.
  if (name.Valid() && !TextureLibrary::Exists(name.name)) {
    Log::Warning("MeshRenderer on \"" + GetEntity().Name() + "\": no texture named \"" + name.name + "\"");
    return false;
  }
  texture = name;
  return true;
}

void MeshRenderer::OnEnable() { GetWorld().GetOrAddSystem<RenderSystem>().Add(this); }

void MeshRenderer::OnDisable() {
  // Uses GetSystem so that disabling does not create a system merely to leave it.
  if (auto* s = GetWorld().GetSystem<RenderSystem>()) s->Remove(this);
}

}  // namespace Platform
