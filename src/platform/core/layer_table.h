// LayerTable: names of the 32 collision layers (assets/project.json). Layer 2 is the
// ignore-ray-cast layer; "default ray-cast layers" are all the others.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

#include "platform/core/fields.h"

namespace Platform {

class LayerTable {
 public:
  static constexpr int kIgnoreRaycast = 2;
  LayerTable();
  // -1 when no layer has that name.
  int NameToLayer(const std::string& name) const;
  const std::string& LayerToName(int layer) const;
  void SetName(int layer, std::string name);
  LayerMask GetMask(std::initializer_list<const char*> names) const;
  static LayerMask DefaultRaycastLayers() { return LayerMask(~(1u << kIgnoreRaycast)); }

 private:
  std::array<std::string, 32> names_;
};

}  // namespace Platform
