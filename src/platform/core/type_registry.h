// TypeRegistry: every component and data-asset type that files may name, with its factory.
// Registration is explicit (each module has a Register...Types function), so no type is lost
// to the linker.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/data_asset.h"
#include "platform/core/script.h"

namespace Platform {

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isAsset = false;
  std::function<std::unique_ptr<Component>()> createComponent;
  std::function<std::unique_ptr<DataAsset>()> createAsset;
};

class TypeRegistry {
 public:
  static TypeRegistry& Global();

  template <class T>
  void RegisterComponent(const std::string& name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.createComponent = []() -> std::unique_ptr<Component> {
      auto c = std::make_unique<T>();
      ScriptHookSetter<T>::Apply(c.get());
      return c;
    };
    Add(std::move(info));
  }
  template <class T>
  void RegisterAsset(const std::string& name) {
    TypeInfo info;
    info.name = name;
    info.type = typeid(T);
    info.isAsset = true;
    info.createAsset = []() -> std::unique_ptr<DataAsset> { return std::make_unique<T>(); };
    Add(std::move(info));
  }

  const TypeInfo* Find(const std::string& name) const;
  const TypeInfo* Find(std::type_index type) const;
  const std::string& NameOf(std::type_index type) const;
  std::vector<std::string> Names() const;

 private:
  void Add(TypeInfo info);
  std::unordered_map<std::string, TypeInfo> byName_;
  std::unordered_map<std::type_index, std::string> nameByType_;
};

// Registers every platform type (all modules); safe to call more than once.
void RegisterPlatformTypes();

}  // namespace Platform
