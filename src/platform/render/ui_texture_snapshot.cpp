/*
 * Keeps private bitmap copies for one draw list by marking and sweeping: Take clears the used
 * marks, refreshes each named texture once, then erases what stayed unmarked.
 */
#include "platform/render/ui_texture_snapshot.h"

namespace Platform {

void UiTextureSnapshot::Take(const UiDrawList& list, const UiTextureSource& source) {
  for (auto& [name, e] : entries_) e.used = false;
  for (const UiDrawBatch& b : list.batches) {
    if (b.texture.empty()) continue;
    auto it = entries_.find(b.texture);
    if (it != entries_.end() && it->second.used) continue;
    const Bitmap* now = source.FindUiTexture(b.texture);
    // The source no longer has it, so the old copy goes too and lookups return null.
    if (!now) {
      if (it != entries_.end()) entries_.erase(it);
      continue;
    }
    if (it == entries_.end()) it = entries_.emplace(b.texture, Entry{}).first;
    Entry& e = it->second;
    // A new entry has a null from, so its first copy is always made.
    if (e.from != now || e.copy.version != now->version || e.copy.width != now->width || e.copy.height != now->height)
      e.copy = *now;
    e.from = now;
    e.used = true;
  }
  std::erase_if(entries_, [](const auto& kv) { return !kv.second.used; });
}

const Bitmap* UiTextureSnapshot::FindUiTexture(const std::string& name) const {
  auto it = entries_.find(name);
  return it == entries_.end() ? nullptr : &it->second.copy;
}

}  // namespace Platform
