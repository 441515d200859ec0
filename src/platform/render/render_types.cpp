#include "platform/render/render_types.h"

#include "platform/core/asset_database.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_library.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/post_process.h"
#include "platform/render/render_settings.h"
#include "platform/render/room_cell.h"
#include "platform/render/room_portal.h"
#include "platform/render/texture_library.h"

namespace Platform {

void RegisterRenderTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Camera>("Camera");
  registry.RegisterComponent<MeshRenderer>("MeshRenderer");
  registry.RegisterComponent<Light>("Light");
  registry.RegisterComponent<PostProcess>("PostProcess");
  registry.RegisterComponent<RoomCell>("RoomCell");
  registry.RegisterComponent<RoomPortal>("RoomPortal");
  SceneFile::SetAssetNameChecker(AssetKind::Texture, [](World&, const std::string& n) { return TextureLibrary::Exists(n); });
  // A named material is read right away: a broken file stops the load, named with its place.
  SceneFile::SetAssetNameChecker(AssetKind::Material, [](World& w, const std::string& n) {
    return MaterialLibrary::Load(w.Assets(), n) != nullptr;
  });
  SceneFile::SetAssetNameChecker(AssetKind::Mesh,
                                 [](World& w, const std::string& n) { return MeshLibrary::Exists(w.Assets(), n); });
  SceneFile::SetSettingsReader("render", [](const std::string& json, const std::string& file) {
    return RenderSettings::Read(json, file).Write();
  });
  SceneFile::SetDumpSection("materials", [](const World& w) { return MaterialLibrary::WriteLoaded(w.Assets()); });
}

}  // namespace Platform
