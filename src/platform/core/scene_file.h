// SceneFile: reads scenes, templates and data assets from JSON and writes scenes back in the
// same format (dumps). Format (one entity):
//   {"id": 3, "name": "Door", "tag": "Door", "layer": "Default", "active": true, "parent": 1,
//    "position": [0, 0, 2], "rotation": [0, 90, 0], "scale": [1, 1, 1],
//    "components": [{"type": "Door", "fields": {"speed": 2, "frame": {"entity": 4}}}]}
// A rotation of three numbers is Euler degrees, of four a quaternion (x, y, z, w).
// References: {"entity": ID} (an entity, or the first component of the field's type on it;
// add "index" for a later one), {"asset": "Name"} for data assets, {"template": "Name"}.
// Errors name the file, the entity id and the field.
#pragma once

#include <functional>
#include <string>

#include "platform/core/fields.h"

namespace Platform {

class World;
class Scene;
class Entity;
class DataAsset;

namespace SceneFile {

// Fills `scene` from assets/scenes/<name>.json; throws LoadError.
void LoadScene(World& world, Scene& scene, const std::string& path);
// Builds a scene from JSON text (tests, fixtures); `label` names it in errors.
void LoadSceneFromText(World& world, Scene& scene, const std::string& text, const std::string& label);
// Clones a template under `parent`; returns its root. Throws LoadError.
Entity* InstantiateTemplate(World& world, Scene& scene, const std::string& name, Entity* parent);
// Fills a data asset's fields from its file; throws LoadError.
void LoadDataAssetFields(World& world, DataAsset& asset, const std::string& path, const std::string& text);
// The scene as it stands, in the format LoadScene reads, plus the data assets in use.
std::string WriteScene(const World& world, const Scene& scene);

// Modules that own named assets (clips, sprites, materials) tell the loader which names
// exist, so a misspelt name fails at load with its place. The checker gets the loading world.
void SetAssetNameChecker(AssetKind kind, std::function<bool(World&, const std::string&)> exists);

// A scene's "settings" section `section` is checked at load by `check(json, error)` (false
// refuses the scene with `error`). Sections with no such name are refused.
void SetSettingsChecker(const std::string& section, std::function<bool(const std::string& json, std::string& error)> check);

// Line and column (1-based) of a byte offset in `text`.
void LineColumn(const std::string& text, size_t offset, int& line, int& column);

}  // namespace SceneFile
}  // namespace Platform
