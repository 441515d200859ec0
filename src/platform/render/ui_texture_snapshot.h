// UiTextureSnapshot: copies of the UI bitmaps one draw list names, taken on the thread that
// owns them, so a frame can be drawn on another thread while the UI goes on changing its own
// (the glyph atlas grows as new text is laid out). A bitmap is copied again only when its
// version or its owner's object changed; names the list no longer uses are let go.
// Depends on ui (draw list).
#pragma once

#include <map>
#include <string>

#include "platform/ui/ui_draw_list.h"

namespace Platform {

class UiTextureSnapshot final : public UiTextureSource {
 public:
  void Take(const UiDrawList& list, const UiTextureSource& source);
  const Bitmap* FindUiTexture(const std::string& name) const override;

 private:
  struct Entry {
    const Bitmap* from = nullptr;
    Bitmap copy;
    bool used = false;
  };
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace Platform
