/*
 * Makes the render components known by name and tells SceneFile how to check texture, material and
 * mesh names and the "render" settings. The components go into the registry passed in, while the
 * checkers are set through SceneFile itself. The checkers capture nothing and work from their
 * arguments, so none is tied to one World.
 */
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
  SceneFile::SetAssetNameChecker(AssetKind::Material, [](World& w, const std::string& n) {
    return MaterialLibrary::Exists(n, w.Assets().Root());
  });
  SceneFile::SetAssetNameChecker(AssetKind::Mesh,
                                 [](World& w, const std::string& n) { return MeshLibrary::Exists(w.Assets(), n); });
  // Parses into a throwaway RenderSettings: the result and the error text are what the caller
  // gets, and the parsed values are dropped.
  SceneFile::SetSettingsChecker("render", [](const std::string& json, std::string& error) {
    RenderSettings s;
    return RenderSettings::Parse(json, s, error);
  });
}

}  // namespace Platform
