// UiSystem: lays out every canvas (frame step 6, after tweens) in a frame where something in
// it changed (a UI setter, a UI component switched on or off, a canvas added, the screen
// size, a placed element's Transform; see ui_change.h), builds the UiDrawList the renderer
// draws, and delivers pointer events: the mouse (unless it stands in
// for a finger) and every touch are hit-tested against raycast-target images and labels,
// topmost first (canvas sort order, then hierarchy order with later siblings on top), and
// OnPointerDown/Up/Click go to the live scripts of the nearest entity, from the one hit up
// through its parents, that has a script for the event. A click is a press and a release on
// the same element. Hit tests use the layout the player saw (the previous frame's).
// Also the UI's texture source: "" white, "font" the glyph atlas, sprites by name.
// Depends on core, device (Screen), input (InputSystem) and, in its sources only, stb_truetype.
#pragma once

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/system.h"
#include "platform/ui/font_atlas.h"
#include "platform/ui/sprite_library.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_draw_list.h"
#include "platform/ui/ui_geometry.h"

namespace Platform {

class Canvas;
class Dropdown;
class Entity;
class Image;
struct PointerEventData;

class UiSystem final : public System, public UiTextureSource {
 public:
  static constexpr int kOrder = 700;

  explicit UiSystem(World& world);
  ~UiSystem() override;

  int Order() const override { return kOrder; }
  void LateUpdate(float dt) override;
  void BeforeSceneUnload() override;

  void AddCanvas(Canvas* canvas);
  void RemoveCanvas(Canvas* canvas);

  // Lays out every canvas for the current screen size and rebuilds the draw list (after a
  // change; tests call it directly).
  void Layout();
  // Layouts done so far (benchmarks, tests).
  int LayoutCount() const { return layouts_; }
  // The next frame lays out again (MarkUiChanged).
  void MarkChanged() { changed_ = true; }
  const UiDrawList& DrawList() const { return draw_; }
  const Bitmap* FindUiTexture(const std::string& name) const override;

  // The topmost raycast target under a screen point in the last layout; null if none.
  Entity* Raycast(Vec2 screen) const;
  // Position of a pointer that is pressed (touch finger id, -1 the mouse); false once released.
  bool PointerPosition(int pointerId, Vec2& out) const;
  // The pointer was over a raycast target this frame.
  bool IsPointerOverUi(int pointerId) const;
  // Of `world`; false without a UiSystem.
  static bool PointerOverUi(const World& world, int pointerId = -1);

  // Lines of plain text drawn over everything at the top left (the guide view's listing of
  // running sequences and tweens); empty hides it.
  void SetOverlayLines(std::vector<std::string> lines) {
    if (lines != overlay_) changed_ = true;
    overlay_ = std::move(lines);
  }
  const std::vector<std::string>& OverlayLines() const { return overlay_; }

  FontAtlas& Fonts() { return fonts_; }
  const SpriteLibrary& Sprites() const { return sprites_; }

 private:
  struct Hit {
    Ref<Entity> entity;
    UiRect rect;
  };
  struct Pointer {
    int id = -1;
    bool down = false;
    bool over = false;
    bool seen = false;   // reported this frame
    bool known = false;  // position holds a real earlier value
    Vec2 position, previous, pressPosition;
    Ref<Entity> downTarget, upTarget, clickTarget;
  };
  struct OpenList {
    // A link, not a pointer: lists are hit-tested a frame after they were drawn, when the
    // dropdown may have been destroyed.
    Ref<Dropdown> dropdown;
    UiRect anchor;  // screen rect of the dropdown
    float scale;
  };
  struct Line {
    size_t begin, end;
    float width, height, ascent;
  };

  void LayoutOnce();
  bool TransformsMoved() const;
  void Visit(Entity* e, const UiRect& parentRect, const UiMap& parentMap, bool root);
  void DrawImage(const Image& image, const UiRect& rect, const UiMap& map);
  void DrawStyled(const std::vector<StyledChar>& text, TextAlignment align, float lineSpacing, Color base,
                  const UiRect& rect, const UiMap& map);
  void DrawOpenLists();
  void DrawOverlay();
  UiRect ListRow(const OpenList& l, size_t i) const;
  void ProcessPointers();
  void HandlePointer(Pointer& p, Vec2 position, bool pressed, bool released);
  bool ConsumeByOpenList(Vec2 position, Entity* hit);
  void Send(Entity* target, uint32_t hook, const PointerEventData& data);

  // Draw list building.
  void BeginBatch(const std::string& texture);
  void Quad(const std::string& texture, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color);

  FontAtlas fonts_;
  SpriteLibrary sprites_;
  Bitmap white_;
  std::vector<Canvas*> canvases_;
  std::vector<Hit> hits_;
  // The placed elements of the last layout and their Transform's version (their scale counts).
  std::vector<std::pair<Ref<Entity>, unsigned>> placed_;
  std::vector<Pointer> pointers_;
  std::vector<OpenList> openLists_;
  std::vector<Line> lines_;
  std::vector<StyledChar> scratch_;
  std::vector<float> angles_;
  UiDrawList draw_;
  std::vector<std::string> overlay_;
  bool laidOut_ = false;
  bool changed_ = true;
  int layouts_ = 0;
  int laidOutWidth_ = 0, laidOutHeight_ = 0;  // the screen of the last layout
  bool glyphsLost_ = false;
};

}  // namespace Platform
