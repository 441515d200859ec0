/*
 * Stores each registration in two maps, name to full entry and type to name, so a lookup by type
 * takes two steps. Registering a name again replaces its entry.
 */
#include "platform/core/type_registry.h"

#include <algorithm>

namespace Platform {

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

void TypeRegistry::Add(TypeInfo info) {
  // Copies the name before the next line moves info away.
  nameByType_[info.type] = info.name;
  byName_[info.name] = std::move(info);
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  auto it = nameByType_.find(type);
  return it == nameByType_.end() ? nullptr : Find(it->second);
}

const std::string& TypeRegistry::NameOf(std::type_index type) const {
  // Static, so the reference returned for an unknown type outlives the call.
  static const std::string empty;
  auto it = nameByType_.find(type);
  return it == nameByType_.end() ? empty : it->second;
}

std::vector<std::string> TypeRegistry::Names() const {
  std::vector<std::string> out;
  for (auto& [name, info] : byName_) out.push_back(name);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace Platform
