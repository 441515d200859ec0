// AssetDatabase: finds files under the assets folder, loads data assets once (they outlive
// scene loads) and keeps parsed templates.
#pragma once

#include <map>
#include <memory>
#include <string>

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

 private:
  std::string root_;
  std::map<std::string, std::unique_ptr<DataAsset>> assets_;
};

}  // namespace Platform
