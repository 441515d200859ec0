/*
 * Makes the navigation components known by name and hooks the "navigation" section into scene
 * files.
 */
#include "platform/navigation/navigation_types.h"

#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_bake_settings.h"
#include "platform/navigation/nav_mesh_static.h"

namespace Platform {

void RegisterNavigationTypes(TypeRegistry& registry) {
  registry.RegisterComponent<NavAgent>("NavAgent");
  registry.RegisterComponent<NavMeshStatic>("NavMeshStatic");
  // Parsing and writing back checks the section and yields it in the form Write gives.
  SceneFile::SetSettingsReader("navigation", [](const std::string& json, const std::string& file) {
    return NavBakeSettings::Read(json, file).Write();
  });
}

}  // namespace Platform
