// AssetDatabase: finds files under the assets folder, loads data assets once (they outlive
// scene loads) and keeps every file-backed asset the modules read (materials, textures, meshes,
// sound clips, animation data, particle templates, scene-file templates). One policy for all of
// them: loaded once per World, shared read-only, and read afresh by the next scene load after
// one of the files it came from has changed on disk (size or modification time), so a level
// designer edits a file and reloads the scene. A superseded asset stays alive until the World
// goes, so nothing that still points at it dangles. One World is used by one thread at a time.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/data_asset.h"

namespace Platform {

class World;

class AssetDatabase {
 public:
  explicit AssetDatabase(std::string root);
  ~AssetDatabase();

  // The assets folder: --assets, $HX_ASSETS, or the one in the source tree.
  static std::string DefaultRoot();
  const std::string& Root() const { return root_; }
  std::string PathOf(const std::string& relative) const { return root_ + "/" + relative; }
  std::string ScenePath(const std::string& name) const { return PathOf("scenes/" + name + ".json"); }
  std::string TemplatePath(const std::string& name) const { return PathOf("templates/" + name + ".json"); }
  std::string DataAssetPath(const std::string& name) const { return PathOf("data/" + name + ".json"); }

  // Loads assets/data/<name>.json on first use. Throws LoadError on bad data.
  DataAsset& LoadDataAsset(World& world, const std::string& name);
  DataAsset* FindLoaded(const std::string& name) const;
  const std::map<std::string, std::unique_ptr<DataAsset>>& Loaded() const { return assets_; }

  // The cached asset of type T under `key` (its kind is the type), or null.
  template <class T>
  const T* Find(const std::string& key) const {
    // No copy of the key: renderers look textures up every frame.
    auto kind = cache_.find(std::type_index(typeid(T)));
    if (kind == cache_.end()) return nullptr;
    auto it = kind->second.find(key);
    return it == kind->second.end() ? nullptr : static_cast<const T*>(it->second.value.get());
  }
  // Every cached asset of type T, by key in order (dumps list what a scene uses).
  template <class T>
  std::vector<std::pair<std::string, const T*>> All() const {
    std::vector<std::pair<std::string, const T*>> out;
    auto kind = cache_.find(std::type_index(typeid(T)));
    if (kind == cache_.end()) return out;
    for (const auto& [key, entry] : kind->second) out.emplace_back(key, static_cast<const T*>(entry.value.get()));
    return out;
  }
  // Keeps `value`, read from `files` (paths; none for a generated asset), and returns it.
  template <class T>
  const T& Store(const std::string& key, std::unique_ptr<T> value, const std::vector<std::string>& files) {
    const T& ref = *value;
    Put(std::type_index(typeid(T)), key, std::shared_ptr<const void>(std::move(value)), files);
    return ref;
  }
  // Cached, or made by `load()` (a std::unique_ptr<T>, null on failure, which is not kept)
  // from `files`.
  template <class T, class Load>
  const T* GetOrLoad(const std::string& key, const std::vector<std::string>& files, Load&& load) {
    if (const T* t = Find<T>(key)) return t;
    std::unique_ptr<T> made = load();
    if (!made) return nullptr;
    return &Store<T>(key, std::move(made), files);
  }
  // Drops every cached asset whose files changed since it was read; the world calls it at the
  // start of each scene load. Returns how many were dropped.
  int Revalidate();

 private:
  struct FileStamp {
    std::string path;
    bool exists = false;
    int64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const FileStamp&) const = default;
  };
  struct Entry {
    std::shared_ptr<const void> value;
    std::vector<FileStamp> files;
  };
  static FileStamp Stamp(const std::string& path);
  void Put(std::type_index kind, const std::string& key, std::shared_ptr<const void> value,
           const std::vector<std::string>& files);

  std::string root_;
  std::map<std::type_index, std::map<std::string, Entry, std::less<>>> cache_;
  std::vector<std::shared_ptr<const void>> superseded_;
  std::map<std::string, std::unique_ptr<DataAsset>> assets_;
};

}  // namespace Platform
