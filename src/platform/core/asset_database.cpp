/*
 * Caches file-backed assets by type and key, and loads named data assets from JSON. Put records a
 * stamp of each source file, and Revalidate stamps the files again and evicts entries that no
 * longer match. Replaced and evicted values move to superseded_, so pointers handed out earlier
 * stay valid. Data assets live in a separate table, assets_, which Revalidate does not touch.
 */
#include "platform/core/asset_database.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace Platform {

AssetDatabase::AssetDatabase(std::string root) : root_(std::move(root)) {}
AssetDatabase::~AssetDatabase() = default;

std::string AssetDatabase::DefaultRoot() {
  // A variable that is set but empty counts as unset; an empty root would make PathOf build paths
  // starting at "/".
  if (const char* env = std::getenv("HX_ASSETS"); env && *env) return env;
  return std::string(HX_SOURCE_DIR) + "/assets";
}

AssetDatabase::FileStamp AssetDatabase::Stamp(const std::string& path) {
  FileStamp s;
  s.path = path;
  struct stat st {};
  // A file that cannot be read here keeps exists false and zeros, so two stamps of a missing file
  // are equal and its entry is dropped only once the file appears.
  if (::stat(path.c_str(), &st) != 0) return s;
  s.exists = true;
  s.size = static_cast<int64_t>(st.st_size);
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return s;
}

void AssetDatabase::Put(std::type_index kind, const std::string& key, std::shared_ptr<const void> value,
                        const std::vector<std::string>& files) {
  Entry e;
  e.value = std::move(value);
  for (const auto& f : files) e.files.push_back(Stamp(f));
  auto& entries = cache_[kind];
  auto it = entries.find(key);
  if (it != entries.end()) {
    superseded_.push_back(std::move(it->second.value));
    it->second = std::move(e);
  } else {
    entries.emplace(key, std::move(e));
  }
}

int AssetDatabase::Revalidate() {
  int dropped = 0;
  for (auto& [kind, entries] : cache_) {
    for (auto it = entries.begin(); it != entries.end();) {
      bool same = true;
      for (const auto& f : it->second.files)
        if (!(Stamp(f.path) == f)) {
          same = false;
          break;
        }
      // An entry with no files also ends up here, so generated assets are never evicted by this
      // loop.
      if (same) {
        ++it;
        continue;
      }
      superseded_.push_back(std::move(it->second.value));
      it = entries.erase(it);
      ++dropped;
    }
  }
  return dropped;
}

DataAsset* AssetDatabase::FindLoaded(const std::string& name) const {
  auto it = assets_.find(name);
  return it == assets_.end() ? nullptr : it->second.get();
}

DataAsset& AssetDatabase::LoadDataAsset(World& world, const std::string& name) {
  // This also finds an asset whose fields are still being read, which ends the recursion when two
  // assets name each other.
  if (DataAsset* a = FindLoaded(name)) return *a;
  std::string path = DataAssetPath(name);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": data asset \"" + name + "\" cannot be read (missing file?)");
  std::stringstream ss;
  ss << in.rdbuf();
  std::string text = ss.str();
  // With exceptions off, bad JSON comes back as a discarded value, tested below.
  auto doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("type") || !doc["type"].is_string()) {
    // Let the full reader produce the precise message (line and column).
    DataAsset probe;
    SceneFile::LoadDataAssetFields(world, probe, path, text);
    throw LoadError(path + ": a data asset needs a \"type\"");
  }
  std::string type = doc["type"].get<std::string>();
  const TypeInfo* info = world.Types().Find(type);
  if (!info || !info->isAsset) throw LoadError(path + ": unknown data asset type \"" + type + "\"");
  auto asset = info->createAsset();
  asset->assetName_ = name;
  DataAsset& ref = *asset;
  // In the table before its fields are read, so assets may refer to each other.
  assets_[name] = std::move(asset);
  try {
    SceneFile::LoadDataAssetFields(world, ref, path, text);
  } catch (...) {
    // A half-read asset left in the table would be returned by the next call; once erased, the
    // file is read again.
    assets_.erase(name);
    throw;
  }
  return ref;
}

}  // namespace Platform
