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

// A scene's "settings" section `section` is read at load by `read(json, file)`, which throws
// LoadError on a bad value and returns the section as read (every field, in the format it
// reads): the scene keeps that, and dumps show it. Sections with no reader are refused.
void SetSettingsReader(const std::string& section,
                       std::function<std::string(const std::string& json, const std::string& file)> read);

// A dump's extra top-level section `key` (what a module has loaded, e.g. materials): `write`
// returns a JSON object's text, left out when empty. Informational: a load accepts the key and
// ignores it.
void SetDumpSection(const std::string& key, std::function<std::string(const World&)> write);

// A plain struct's Fields() from a JSON object's text (settings sections, materials), read as
// a component's are: unknown keys, wrong types and out-of-range numbers throw LoadError placed
// at `file` and "owner.field". Layer names, templates and references need a scene: refused.
void ReadFields(const std::string& text, const std::string& file, const std::string& owner,
                const std::function<void(FieldVisitor&)>& fields);
// The same fields as a JSON object's text, in the format ReadFields reads.
std::string WriteFields(const std::function<void(FieldVisitor&)>& fields);

// Line and column (1-based) of a byte offset in `text`.
void LineColumn(const std::string& text, size_t offset, int& line, int& column);

}  // namespace SceneFile
}  // namespace Platform
