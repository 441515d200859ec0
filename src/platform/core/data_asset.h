// DataAsset: a shared settings object under assets/data, loaded once per world and kept across
// scene loads, so the flags it carries persist as the game expects.
#pragma once

#include <string>

#include "platform/core/object.h"

namespace Platform {

class FieldVisitor;

class DataAsset : public Object {
 public:
  ~DataAsset() override = default;
  virtual void Fields(FieldVisitor&) {}
  const std::string& AssetName() const { return assetName_; }
  const std::string& TypeName() const;

 private:
  friend class AssetDatabase;
  std::string assetName_;
};

}  // namespace Platform
