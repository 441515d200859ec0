/*
 * Keeps one name per layer number, looks names up by linear search and folds them into a bit mask.
 * Numbers outside 0 to 31 and unknown names are passed over or answered with -1 or an empty name.
 */
#include "platform/core/layer_table.h"

namespace Platform {

LayerTable::LayerTable() {
  names_[0] = "Default";
  names_[1] = "TransparentFX";
  names_[2] = "Ignore Raycast";
  names_[4] = "Water";
  names_[5] = "UI";
}

int LayerTable::NameToLayer(const std::string& name) const {
  // Unnamed layers hold empty strings, so an empty name would match the first of them, layer 3 by
  // default.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (names_[static_cast<size_t>(i)] == name) return i;
  return -1;
}

const std::string& LayerTable::LayerToName(int layer) const {
  // Static, so the returned reference outlives the call.
  static const std::string empty;
  if (layer < 0 || layer >= 32) return empty;
  return names_[static_cast<size_t>(layer)];
}

void LayerTable::SetName(int layer, std::string name) {
  if (layer >= 0 && layer < 32) names_[static_cast<size_t>(layer)] = std::move(name);
}

// Unknown names add no bit. With the default names, "Water" and "UI" give 16 | 32 = 48.
LayerMask LayerTable::GetMask(std::initializer_list<const char*> names) const {
  LayerMask m;
  for (const char* n : names) {
    int l = NameToLayer(n);
    if (l >= 0) m.bits |= 1u << l;
  }
  return m;
}

}  // namespace Platform
