#include "level_tool/level_file.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/load_error.h"
#include "platform/core/scene.h"
#include "platform/core/scene_file.h"
#include "platform/core/world.h"

namespace LevelTool {

using Json = nlohmann::json;

namespace {
// Written by dumps for people reading them; a level file keeps none of it. Data assets above
// all: saved into the level they would override their own files on every load.
const char* const kRunTimeKeys[] = {"assets", "sequences", "tweens", "listing"};
const char* const kRunTimeEntityKeys[] = {"world", "activeInHierarchy"};
// Level files are written as the generator writes them.
constexpr int kIndent = 1;
}  // namespace

LevelFile::~LevelFile() = default;

std::unique_ptr<LevelFile> LevelFile::Open(Platform::World& world, const std::string& path, std::string& error) {
  std::unique_ptr<LevelFile> file(new LevelFile(world, path));
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read (missing file?)";
    return nullptr;
  }
  std::ostringstream buf;
  buf << in.rdbuf();
  file->original_ = buf.str();
  Json doc = Json::parse(file->original_, nullptr, false);
  if (doc.is_object() && doc.contains("scene") && doc["scene"].is_string()) file->sceneName_ = doc["scene"];
  file->scene_ = std::make_unique<Platform::Scene>(world, file->sceneName_);
  // The build is never ended: ending it would wake every script.
  file->scene_->BeginBuild();
  try {
    Platform::SceneFile::LoadScene(world, *file->scene_, path);
  } catch (const Platform::LoadError& e) {
    error = e.what();
    return nullptr;
  }
  return file;
}

std::string LevelFile::Text() const {
  Json doc = Json::parse(Platform::SceneFile::WriteScene(world_, *scene_));
  for (const char* key : kRunTimeKeys) doc.erase(key);
  for (auto it = doc.begin(); it != doc.end();) {
    const std::string& key = it.key();
    if (key == "scene" || key == "settings" || key == "entities") ++it;
    else it = doc.erase(it);
  }
  if (sceneName_.empty()) doc.erase("scene");
  // Preparation changes entities only; the settings stay as written (a dump spells out every
  // default).
  doc.erase("settings");
  Json original = Json::parse(original_, nullptr, false);
  if (original.is_object() && original.contains("settings")) doc["settings"] = original["settings"];
  for (Json& e : doc["entities"])
    for (const char* key : kRunTimeEntityKeys) e.erase(key);
  return doc.dump(kIndent) + "\n";
}

}  // namespace LevelTool
