/*
 * Turns the canvases of a world into triangle batches in screen pixels and routes mouse and touch
 * input to scripts. A layout pass walks each active canvas parent first, places its elements, and
 * appends quads to draw_ while recording clickable rectangles in hits_ and open dropdowns in
 * openLists_. The pointer code reads those two lists a frame later, so drawing and hit testing
 * share one geometry. LateUpdate therefore handles pointers first and lays out afterwards, which
 * lets changes made by handlers show in the same frame. Y grows upwards throughout.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <typeinfo>

#include "platform/core/entity.h"
#include "platform/core/log.h"
#include "platform/core/script.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"

namespace Platform {

namespace {
const Color kListBack{0.1f, 0.1f, 0.12f, 0.96f};
const Color kListPick{0.35f, 0.35f, 0.42f, 1};
}  // namespace

// sprites_ receives the address of fonts_, so fonts_ must stay declared before it in the class. A
// failed font load is logged and not fatal: DrawStyled returns early while the fonts are not
// ready. The white bitmap lets untextured quads go through the textured path and show their vertex
// colour unchanged.
UiSystem::UiSystem(World& world) : System(world), sprites_(&fonts_) {
  std::string error;
  if (!fonts_.Load(FontAtlas::DefaultDirectory(), error)) Log::Error("UI text will not show: " + error);
  white_.Resize(4, 4);
  std::fill(white_.rgba.begin(), white_.rgba.end(), uint8_t{255});
}

UiSystem::~UiSystem() = default;

// Does nothing in a world without a UiSystem, so components can call it unconditionally.
void MarkUiChanged(const Component& c) {
  if (UiSystem* ui = c.GetWorld().GetSystem<UiSystem>()) ui->MarkChanged();
}

// Adding a canvas twice has no effect beyond a new layout. The position in the list does not
// matter here, since LayoutOnce sorts it.
void UiSystem::AddCanvas(Canvas* canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
  changed_ = true;
}

void UiSystem::RemoveCanvas(Canvas* canvas) {
  canvases_.erase(std::remove(canvases_.begin(), canvases_.end(), canvas), canvases_.end());
  changed_ = true;
}

// Drops what refers to entities of the old scene. Clearing laidOut_ makes the next LateUpdate lay
// out before it handles pointers, as hits_ is empty by then. canvases_ is not touched; its entries
// leave through RemoveCanvas.
void UiSystem::BeforeSceneUnload() {
  pointers_.clear();
  hits_.clear();
  openLists_.clear();
  laidOut_ = false;
}

const Bitmap* UiSystem::FindUiTexture(const std::string& name) const {
  if (name.empty()) return &white_;
  if (name == "font") return &fonts_.Atlas();
  return sprites_.Find(name);
}

// The first layout has to come before the pointers, or there would be nothing to hit. Afterwards
// pointers go first, against the previous layout, and the check below then picks up whatever their
// handlers changed.
void UiSystem::LateUpdate(float) {
  if (!laidOut_) Layout();
  ProcessPointers();
  const Device& d = world_.GetDevice();
  if (changed_ || d.ScreenWidth() != laidOutWidth_ || d.ScreenHeight() != laidOutHeight_ || TransformsMoved())
    Layout();
}

// Compares the versions Visit recorded with the current ones. An element destroyed since then
// counts as moved, so its quads leave the draw list.
bool UiSystem::TransformsMoved() const {
  for (const auto& [entity, version] : placed_) {
    const Entity* e = entity.Get();
    if (!e || e->GetTransform().Version() != version) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

void UiSystem::Layout() {
  // Cleared first: a change made while laying out (a slider moving its fill) shows next frame.
  changed_ = false;
  // Counts once per call, even when LayoutOnce has to run again below.
  ++layouts_;
  laidOutWidth_ = world_.GetDevice().ScreenWidth();
  laidOutHeight_ = world_.GetDevice().ScreenHeight();
  int atlasWidth = fonts_.Atlas().width;
  // DrawStyled sets this when the atlas cannot supply a glyph.
  glyphsLost_ = false;
  LayoutOnce();
  // Glyphs added while drawing may have grown or refilled the atlas; the quads drawn before
  // then have stale coordinates, so draw once more with every glyph in place.
  if (glyphsLost_) {
    // Emptying the atlas discards glyphs that are no longer on screen, so the second pass fills it
    // with the ones in use. There is one retry; a glyph that still does not fit is left out.
    fonts_.Clear();
    LayoutOnce();
  } else if (fonts_.Atlas().width != atlasWidth) {
    // Texture coordinates are divided by the atlas width at drawing time: a glyph at x 100 gets u
    // 0.195 in a 512 wide atlas but needs 0.098 once that is 1024 wide.
    LayoutOnce();
  }
  laidOut_ = true;
}

// One complete pass. It clears all it fills, so Layout can run it twice without doubling quads or
// hits.
void UiSystem::LayoutOnce() {
  draw_.Clear();
  hits_.clear();
  placed_.clear();
  openLists_.clear();
  // Ascending sort order, ties in scene order (insertion sort: few canvases, no allocation).
  for (size_t i = 1; i < canvases_.size(); ++i) {
    // Shifts later canvases right until c fits: with sort orders 0, 5, 3 the 3 moves the 5 to
    // index 2 and lands at index 1. Entity ids break ties, which keeps the order the same from
    // layout to layout.
    Canvas* c = canvases_[i];
    size_t j = i;
    auto before = [](const Canvas* a, const Canvas* b) {
      return a->SortOrder() != b->SortOrder() ? a->SortOrder() < b->SortOrder()
                                              : a->GetEntity().Id() < b->GetEntity().Id();
    };
    while (j > 0 && before(c, canvases_[j - 1])) {
      canvases_[j] = canvases_[j - 1];
      --j;
    }
    canvases_[j] = c;
  }
  const int w = world_.GetDevice().ScreenWidth(), h = world_.GetDevice().ScreenHeight();
  for (Canvas* c : canvases_) {
    // A disabled canvas stays registered but adds no quads and no hits.
    if (!c->IsActiveAndEnabled()) continue;
    UiRect rect;
    UiMap map;
    c->Root(w, h, rect, map);
    Visit(&c->GetEntity(), rect, map, true);
  }
  // Drawn after every canvas so that they end up on top. Their rows are not in hits_;
  // HandlePointer and ConsumeByOpenList test dropdown rows through ListRow.
  DrawOpenLists();
  DrawOverlay();
}

namespace {

// The UI classes are final, so a type compare says what a cast would, at a fraction of
// dynamic_cast's price (the layout visits every component of every UI entity each frame).
template <class T>
T* As(Component* c) {
  // Matches the exact type, so an object of a derived class would be missed. The static_assert in
  // Visit stops the build if one of these classes loses its final.
  return typeid(*c) == typeid(T) ? static_cast<T*>(c) : nullptr;
}

// Returns the first match that is not waiting to be destroyed, whether enabled or not; callers
// that care check that themselves.
template <class T>
T* Find(const Entity& e) {
  for (auto& c : e.Components())
    if (T* t = As<T>(c.get()); t && !c->IsDestroyRequested()) return t;
  return nullptr;
}

}  // namespace

// Draws an entity before its children and siblings in order, so later entries in draw_ and hits_
// lie on top. rect is in the element's own space and map takes it to the screen; an entity without
// a RectTransform passes its parent's on unchanged.
void UiSystem::Visit(Entity* e, const UiRect& parentRect, const UiMap& parentMap, bool root) {
  static_assert(std::is_final_v<RectTransform> && std::is_final_v<Slider> && std::is_final_v<Dropdown> &&
                std::is_final_v<Image> && std::is_final_v<TextLabel> && std::is_final_v<Canvas>);
  UiRect rect = parentRect;
  UiMap map = parentMap;
  if (RectTransform* rt = Find<RectTransform>(*e)) {
    // A canvas root keeps the rectangle and map that Canvas::Root gave it. It is not placed and
    // not recorded in placed_, so TransformsMoved does not watch it.
    if (!root) {
      rt->Place(parentRect, parentMap, rect, map);
      placed_.push_back({Ref<Entity>(e), e->GetTransform().Version()});
    }
    rt->SetLayout(rect, map);
  }
  // Runs before this entity is drawn and its children are visited, so what it changes further down
  // is read in this same pass.
  if (Slider* s = Find<Slider>(*e); s && s->IsActiveAndEnabled()) s->SyncVisuals();
  if (Dropdown* d = Find<Dropdown>(*e); d && d->IsActiveAndEnabled()) {
    d->SyncVisuals();
    // The anchor is stored in screen pixels, ready for ListRow. The scale is kept apart because
    // the option text still has to be sized with it.
    if (d->Open()) openLists_.push_back({Ref<Dropdown>(d), map.Apply(rect), map.scale.y});
  }
  for (auto& comp : e->Components()) {
    if (!comp->Enabled()) continue;
    if (auto* img = As<Image>(comp.get())) {
      DrawImage(*img, rect, map);
      // The hit area is the whole rectangle, whatever part DrawImage fills. An image with zero
      // alpha draws nothing but still catches pointers.
      if (img->RaycastTarget()) hits_.push_back({Ref<Entity>(e), map.Apply(rect)});
    } else if (auto* label = As<TextLabel>(comp.get())) {
      DrawStyled(label->Styled(), label->Alignment(), label->LineSpacing(), label->GetColor(), rect, map);
      if (label->RaycastTarget()) hits_.push_back({Ref<Entity>(e), map.Apply(rect)});
    }
  }
  // A nested canvas is skipped here even when it is disabled, so disabling it hides its whole
  // subtree instead of handing it back to the parent.
  for (Entity* child : e->GetTransform().Children()) {
    // A nested canvas draws as a root of its own.
    if (!child->ActiveInHierarchy() || Find<Canvas>(*child)) continue;
    Visit(child, rect, map, false);
  }
}

// Must come before any indices are appended, as it fixes firstIndex. Only neighbouring quads share
// a batch, because merging others would change what covers what: image, text, same image again
// gives three batches.
void UiSystem::BeginBatch(const std::string& texture) {
  if (draw_.batches.empty() || draw_.batches.back().texture != texture) {
    UiDrawBatch b;
    b.texture = texture;
    b.firstIndex = static_cast<uint32_t>(draw_.indices.size());
    draw_.batches.push_back(std::move(b));
  }
}

void UiSystem::Quad(const std::string& texture, Vec2 mn, Vec2 mx, Vec2 uvMin, Vec2 uvMax, Color color) {
  // Returns before BeginBatch, so an invisible quad leaves no empty batch behind.
  if (color.a <= 0) return;
  BeginBatch(texture);
  uint32_t base = static_cast<uint32_t>(draw_.vertices.size());
  draw_.vertices.push_back({mn, uvMin, color});
  draw_.vertices.push_back({{mx.x, mn.y}, {uvMax.x, uvMin.y}, color});
  draw_.vertices.push_back({mx, uvMax, color});
  draw_.vertices.push_back({{mn.x, mx.y}, {uvMin.x, uvMax.y}, color});
  // Two triangles sharing the diagonal from min to max. The second quad in the list has base 4 and
  // gets 4, 5, 6 and 4, 6, 7.
  for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) draw_.indices.push_back(base + i);
  draw_.batches.back().indexCount += 6;
}

void UiSystem::DrawImage(const Image& image, const UiRect& rect, const UiMap& map) {
  const Color color = image.GetColor();
  if (color.a <= 0) return;
  const std::string& tex = image.Sprite().name;
  UiRect s = map.Apply(rect);
  // A negative scale swaps the corners. The code below needs min below max, so the rectangle is
  // put in order, which also means the image is not mirrored.
  if (s.max.x < s.min.x) std::swap(s.min.x, s.max.x);
  if (s.max.y < s.min.y) std::swap(s.min.y, s.max.y);
  int sw = 0, sh = 0;
  // Fits the sprite inside the rectangle and centres it: a 64x64 sprite in 200x100 gets k =
  // min(3.125, 1.5625) and is drawn 100x100. If its size is unknown or zero it stretches.
  if (image.PreserveAspect() && SpriteLibrary::Size(tex, sw, sh) && sw > 0 && sh > 0) {
    Vec2 size = s.Size(), c = s.Center();
    float k = std::min(size.x / sw, size.y / sh);
    Vec2 half{sw * k * 0.5f, sh * k * 0.5f};
    s = {c - half, c + half};
  }
  const float fill = image.FillAmount();
  switch (image.GetFillMethod()) {
    case FillMethod::Horizontal:
    case FillMethod::Vertical: {
      if (fill <= 0) return;
      bool horizontal = image.GetFillMethod() == FillMethod::Horizontal;
      bool fromEnd = image.FillOrigin() == 1;
      Vec2 mn = s.min, mx = s.max, uvMin{0, 0}, uvMax{1, 1};
      // These references pick the axis once, so both directions share the code below. span is
      // taken before lo or hi is overwritten.
      float& lo = horizontal ? mn.x : mn.y;
      float& hi = horizontal ? mx.x : mx.y;
      float& ulo = horizontal ? uvMin.x : uvMin.y;
      float& uhi = horizontal ? uvMax.x : uvMax.y;
      float span = hi - lo;
      // Cuts the texture along with the quad instead of squeezing it. For x from 0 to 200 and fill
      // 0.25, the start origin gives 0 to 50 with u 0 to 0.25, the end origin 150 to 200 with u
      // 0.75 to 1.
      if (fromEnd) {
        lo = hi - span * fill;
        ulo = 1 - fill;
      } else {
        hi = lo + span * fill;
        uhi = fill;
      }
      Quad(tex, mn, mx, uvMin, uvMax, color);
      return;
    }
    case FillMethod::Radial360: {
      if (fill <= 0) return;
      Vec2 c = s.Center();
      Vec2 half = s.Size() * 0.5f;
      if (half.x <= 0 || half.y <= 0) return;
      // Degrees counterclockwise from the right: origin 0 starts at the bottom, 1 at the right, 2
      // at the top and 3 at the left. The clamp below keeps the index inside the table.
      static constexpr float kStart[4] = {-90, 0, 90, 180};
      const float start = kStart[Clamp(image.FillOrigin(), 0, 3)];
      const float dir = image.FillClockwise() ? -1.0f : 1.0f;
      const float sweep = fill * 360.0f;
      const float corner = std::atan2(half.y, half.x) * kRad2Deg;
      const float corners[4] = {corner, 180 - corner, 180 + corner, 360 - corner};
      // Angles along the sweep: its ends and every rectangle corner between them, so each
      // fan triangle has one straight edge of the rectangle as its outer side.
      angles_.clear();
      angles_.push_back(0);
      for (float k : corners) {
        // Angle from the start in the sweep direction. Adding 720 keeps the value positive, since
        // fmod keeps the sign of its input. For a square filled clockwise from the bottom to 0.5,
        // the corners come out at 225, 135, 45 and 315; only 45 and 135 lie inside the sweep of
        // 180.
        float rel = std::fmod(dir * (k - start) + 720.0f, 360.0f);
        if (rel > 0 && rel < sweep) angles_.push_back(rel);
      }
      angles_.push_back(sweep);
      // The corners were added in table order, while the fan needs them in sweep order.
      std::sort(angles_.begin(), angles_.end());
      // Point where a ray from the centre meets the rectangle: t makes the larger of |x|/half.x
      // and |y|/half.y equal to 1. The divisor cannot be zero, because both halves are positive
      // and sine and cosine are not zero together.
      auto edge = [&](float rel) {
        float a = (start + dir * rel) * kDeg2Rad;
        float cs = std::cos(a), sn = std::sin(a);
        float t = 1.0f / std::max(std::fabs(cs) / half.x, std::fabs(sn) / half.y);
        return Vec2{c.x + cs * t, c.y + sn * t};
      };
      auto uv = [&](Vec2 p) { return Vec2{(p.x - s.min.x) / (s.max.x - s.min.x), (p.y - s.min.y) / (s.max.y - s.min.y)}; };
      // The fan does not go through Quad, so it opens its batch and counts its indices itself.
      BeginBatch(tex);
      uint32_t base = static_cast<uint32_t>(draw_.vertices.size());
      draw_.vertices.push_back({c, {0.5f, 0.5f}, color});
      for (float rel : angles_) {
        Vec2 p = edge(rel);
        draw_.vertices.push_back({p, uv(p), color});
      }
      // Each pair of neighbouring angles makes one triangle with the centre; 0, 45, 135, 180 give
      // three.
      for (size_t i = 0; i + 1 < angles_.size(); ++i) {
        draw_.indices.push_back(base);
        draw_.indices.push_back(base + 1 + static_cast<uint32_t>(i));
        draw_.indices.push_back(base + 2 + static_cast<uint32_t>(i));
        draw_.batches.back().indexCount += 3;
      }
      return;
    }
    case FillMethod::None: break;
  }
  // Reached with FillMethod::None, so filled images are not sliced. The bitmap is needed to turn
  // the border into texture coordinates; without it the sprite is stretched as one quad.
  const int border = image.Sliced() ? SpriteLibrary::Border(tex) : 0;
  const Bitmap* bmp = border > 0 ? sprites_.Find(tex) : nullptr;
  if (!bmp) {
    Quad(tex, s.min, s.max, {0, 0}, {1, 1}, color);
    return;
  }
  // Nine slices: corners keep their size (sprite pixels in canvas units), edges stretch.
  Vec2 b{std::min(border * map.scale.x, s.Size().x / 2), std::min(border * map.scale.y, s.Size().y / 2)};
  // A border of 16 in a 64 pixel wide sprite gives 0.25, so us is 0, 0.25, 0.75, 1. At scale 2
  // that border covers 32 screen pixels, but in a 50 pixel wide rectangle it is limited to 25; the
  // middle column is then empty and skipped.
  Vec2 ub{static_cast<float>(border) / bmp->width, static_cast<float>(border) / bmp->height};
  const float xs[4] = {s.min.x, s.min.x + b.x, s.max.x - b.x, s.max.x};
  const float ys[4] = {s.min.y, s.min.y + b.y, s.max.y - b.y, s.max.y};
  const float us[4] = {0, ub.x, 1 - ub.x, 1};
  const float vs[4] = {0, ub.y, 1 - ub.y, 1};
  for (int iy = 0; iy < 3; ++iy)
    for (int ix = 0; ix < 3; ++ix)
      if (xs[ix + 1] > xs[ix] && ys[iy + 1] > ys[iy])
        Quad(tex, {xs[ix], ys[iy]}, {xs[ix + 1], ys[iy + 1]}, {us[ix], vs[iy]}, {us[ix + 1], vs[iy + 1]}, color);
}

// Works in two steps: break the text into lines_, then place them. Both measure in the element's
// own units, and just the finished glyph quads go through map, so wrapping does not depend on the
// screen scale.
void UiSystem::DrawStyled(const std::vector<StyledChar>& text, TextAlignment align, float lineSpacing, Color base,
                          const UiRect& rect, const UiMap& map) {
  if (text.empty() || !fonts_.Ready() || base.a <= 0) return;
  const float maxWidth = rect.max.x - rect.min.x;
  // Break into lines: at newlines, and at the last space before the width runs out.
  lines_.clear();
  size_t begin = 0;
  // The <= lets a text that ends in a newline produce a last empty line. next starts at size + 1,
  // which means no line follows.
  while (begin <= text.size()) {
    float width = 0, widthAtSpace = 0;
    size_t i = begin, lastSpace = SIZE_MAX;
    size_t end = text.size(), next = text.size() + 1;
    for (; i < text.size(); ++i) {
      const StyledChar& ch = text[i];
      if (ch.codepoint == '\n') {
        end = i;
        next = i + 1;
        break;
      }
      float adv = fonts_.Advance(ch.bold, ch.size, ch.codepoint);
      if (i > begin && text[i - 1].bold == ch.bold && text[i - 1].size == ch.size)
        adv += fonts_.Kerning(ch.bold, ch.size, text[i - 1].codepoint, ch.codepoint);
      if (ch.codepoint == ' ') {
        lastSpace = i;
        widthAtSpace = width;
      }
      // The small tolerance absorbs rounding. Requiring i > begin puts at least one character on a
      // line, so the loop advances even in a rectangle narrower than a letter. A space may hang
      // over the edge without causing a break.
      if (width + adv > maxWidth + 0.01f && i > begin && ch.codepoint != ' ') {
        if (lastSpace != SIZE_MAX) {
          // The space itself is dropped and the width goes back to what it was before it. With
          // room for 8 equal characters, "one two three" breaks at index 7, giving "one two" with
          // width 7.
          end = lastSpace;
          next = lastSpace + 1;
          width = widthAtSpace;
        } else {
          // A word wider than the line is split before the character that did not fit.
          end = i;
          next = i;
        }
        break;
      }
      width += adv;
    }
    Line line{begin, end, width, 0, 0};
    for (size_t k = begin; k < end; ++k) {
      line.height = std::max(line.height, fonts_.LineHeight(text[k].bold, text[k].size));
      line.ascent = std::max(line.ascent, fonts_.Ascent(text[k].bold, text[k].size));
    }
    // An empty line has no characters to measure, so it takes its height from the newline that
    // ends it or, at the end of the text, from the last character.
    if (end == begin) {
      float size = begin < text.size() ? text[begin].size : (text.empty() ? 14 : text.back().size);
      line.height = fonts_.LineHeight(false, size);
      line.ascent = fonts_.Ascent(false, size);
    }
    // Scales the height but not the ascent, so the extra space falls below the line.
    line.height *= lineSpacing;
    lines_.push_back(line);
    if (next > text.size()) break;
    begin = next;
  }
  float total = 0;
  for (const Line& l : lines_) total += l.height;
  const int a = static_cast<int>(align);
  // Relies on the alignment values running row by row from top left: 5 gives row 1 and column 2,
  // middle right. For row 1, a rectangle from 0 to 100 and 40 units of text put top at 70. Text
  // that is too tall runs over the edge; it is not clipped.
  const int column = a % 3, row = a / 3;
  float top = row == 0 ? rect.max.y : row == 1 ? (rect.min.y + rect.max.y + total) * 0.5f : rect.min.y + total;
  const Bitmap& atlas = fonts_.Atlas();
  for (const Line& l : lines_) {
    float baseline = top - l.ascent;
    float x = column == 0 ? rect.min.x : column == 1 ? (rect.min.x + rect.max.x - l.width) * 0.5f : rect.max.x - l.width;
    for (size_t k = l.begin; k < l.end; ++k) {
      const StyledChar& ch = text[k];
      if (k > l.begin && text[k - 1].bold == ch.bold && text[k - 1].size == ch.size)
        x += fonts_.Kerning(ch.bold, ch.size, text[k - 1].codepoint, ch.codepoint);
      Vec2 pen = map.Apply({x, baseline});
      float px = ch.size * std::fabs(map.scale.y);
      // Glyphs are baked at whole pixel sizes from 4 to 256, and ky below makes up the difference:
      // 18.2 pixels uses the glyph for 18 enlarged by 1.011, 300 pixels the one for 256 enlarged
      // by 1.17.
      int bake = Clamp(static_cast<int>(std::lround(px)), 4, 256);
      if (const FontAtlas::Glyph* g = fonts_.GetGlyph(ch.bold, bake, ch.codepoint)) {
        if (g->w > 0 && g->h > 0) {
          float ky = px / bake, kx = ky * (map.scale.y != 0 ? map.scale.x / map.scale.y : 1);
          // Rounding the pen to whole pixels keeps glyphs sharp. x itself is not rounded, so the
          // error does not add up along the line.
          Vec2 mn{std::round(pen.x) + g->left * kx, std::round(pen.y) + g->bottom * ky};
          Vec2 mx{mn.x + g->w * kx, mn.y + g->h * ky};
          // The size is read after GetGlyph, since that call may have grown the atlas.
          Vec2 uvMin{static_cast<float>(g->x) / atlas.width, static_cast<float>(g->y) / atlas.height};
          Vec2 uvMax{static_cast<float>(g->x + g->w) / atlas.width, static_cast<float>(g->y + g->h) / atlas.height};
          // A character with its own colour still takes the label's alpha, so fading the label
          // fades all of its text.
          Color c = ch.tinted ? Color(ch.color.r, ch.color.g, ch.color.b, ch.color.a * base.a) : base;
          Quad("font", mn, mx, uvMin, uvMax, c);
        }
      } else {
        // Layout will draw again. This pass carries on and still advances x, so the other glyphs
        // keep their places.
        glyphsLost_ = true;
      }
      x += fonts_.Advance(ch.bold, ch.size, ch.codepoint);
    }
    top -= l.height;
  }
}

// Drawing and hit testing both use this, so they agree on each row. With the dropdown at y 100 to
// 130, three options fit below and row 0 is 70 to 100. Four would reach -20, so the list goes
// above, with row 0 at 130 to 160 and later rows higher.
UiRect UiSystem::ListRow(const OpenList& l, size_t i) const {
  float h = l.anchor.max.y - l.anchor.min.y;
  size_t n = l.dropdown ? l.dropdown->Options().size() : 0;
  // Below the dropdown when the list fits there, above it otherwise.
  bool below = l.anchor.min.y - h * static_cast<float>(n) >= 0;
  float y0 = below ? l.anchor.min.y - h * static_cast<float>(i + 1) : l.anchor.max.y + h * static_cast<float>(i);
  return {{l.anchor.min.x, y0}, {l.anchor.max.x, y0 + h}};
}

void UiSystem::DrawOpenLists() {
  for (const OpenList& l : openLists_) {
    if (!l.dropdown) continue;
    const auto& options = l.dropdown->Options();
    for (size_t i = 0; i < options.size(); ++i) {
      UiRect r = ListRow(l, i);
      Quad("", r.min, r.max, {0, 0}, {1, 1}, static_cast<int>(i) == l.dropdown->Value() ? kListPick : kListBack);
      ParseRichText(options[i], static_cast<float>(l.dropdown->ItemFontSize()), false, false, scratch_);
      // This map scales without an offset, and its inverse turns the row back into unscaled units
      // so the font size is scaled once. At scale 2 a row from x 100 to 300, less 10 pixels at
      // each side, becomes 55 to 145.
      UiMap map{{}, {l.scale, l.scale}};
      UiRect local{map.Inverse(r.min + Vec2{10, 0}), map.Inverse(r.max - Vec2{10, 0})};
      DrawStyled(scratch_, TextAlignment::MiddleLeft, 1, Color::White(), local, map);
    }
  }
}

void UiSystem::DrawOverlay() {
  if (overlay_.empty()) return;
  constexpr float kSize = 14, kLine = 18, kMargin = 8;
  const float top = static_cast<float>(world_.GetDevice().ScreenHeight()) - kMargin;
  float width = 0;
  for (const std::string& l : overlay_) width = std::max(width, fonts_.MeasureText(l, false, kSize));
  // Three lines give 62 pixels: 18 for each and 4 of padding above and below.
  const float height = kLine * static_cast<float>(overlay_.size()) + kMargin;
  // Centred at the top: the corners hold the game's own buttons (settings, close).
  const float left = std::max(kMargin, (static_cast<float>(world_.GetDevice().ScreenWidth()) - width) / 2 - kMargin);
  Quad("", {left, top - height}, {left + kMargin * 2 + width, top}, {0, 0}, {1, 1}, Color(0, 0, 0, 0.6f));
  UiMap map;
  for (size_t i = 0; i < overlay_.size(); ++i) {
    ParseRichText(overlay_[i], kSize, false, false, scratch_);
    float y = top - kMargin / 2 - kLine * static_cast<float>(i + 1);
    // Slightly wider than the longest line measured, so rounding does not wrap it.
    UiRect line{{left + kMargin, y}, {left + kMargin + width + 4, y + kLine}};
    DrawStyled(scratch_, TextAlignment::MiddleLeft, 1, Color(0.85f, 1, 0.85f, 1), line, map);
  }
}

// ---------------------------------------------------------------------------------------------
// Pointers

Entity* UiSystem::Raycast(Vec2 screen) const {
  // Goes backwards because the last hit recorded was drawn on top. Entities destroyed or
  // deactivated since the layout are passed over, so what lies beneath them can be hit.
  for (size_t i = hits_.size(); i-- > 0;) {
    Entity* e = hits_[i].entity.Get();
    if (e && e->ActiveInHierarchy() && hits_[i].rect.Contains(screen)) return e;
  }
  return nullptr;
}

bool UiSystem::PointerPosition(int pointerId, Vec2& out) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointerId && p.down) {
      // Widgets ask during their Update, before this frame's pointers are processed: read
      // the input itself so a drag does not lag a frame behind.
      out = p.position;
      if (const InputSystem* input = world_.GetSystem<InputSystem>()) {
        if (pointerId == -1) {
          out = input->State().MousePosition();
        } else if (const Touch* t = input->State().FindTouch(pointerId)) {
          out = t->position;
        }
      }
      return true;
    }
  return false;
}

bool UiSystem::IsPointerOverUi(int pointerId) const {
  for (const Pointer& p : pointers_)
    if (p.id == pointerId) return p.over;
  return false;
}

bool UiSystem::PointerOverUi(const World& world, int pointerId) {
  UiSystem* ui = world.GetSystem<UiSystem>();
  return ui && ui->IsPointerOverUi(pointerId);
}

namespace {

bool HasHandler(const Entity* e, uint32_t hook) {
  for (auto& c : e->Components())
    if (auto* s = dynamic_cast<const Script*>(c.get()); s && s->IsLive() && s->Overrides(static_cast<ScriptHook>(hook)))
      return true;
  return false;
}

// Climbing the parents lets a press on a button's label reach the script on the button. Returns
// null for a null hit or when no ancestor handles the event.
Entity* Handler(Entity* hit, uint32_t hook) {
  for (Entity* e = hit; e; e = e->Parent())
    if (HasHandler(e, hook)) return e;
  return nullptr;
}

}  // namespace

// Every live script on the target that overrides the hook gets the event. Any hook other than down
// or up is delivered as a click.
void UiSystem::Send(Entity* target, uint32_t hook, const PointerEventData& data) {
  if (!target || !target->ActiveInHierarchy()) return;
  // Index loop: a handler may add components to its own entity.
  for (size_t i = 0; i < target->Components().size(); ++i) {
    auto* s = dynamic_cast<Script*>(target->Components()[i].get());
    if (!s || !s->IsLive() || !s->Overrides(static_cast<ScriptHook>(hook))) continue;
    if (hook == kHookPointerDown) s->OnPointerDown(data);
    else if (hook == kHookPointerUp) s->OnPointerUp(data);
    else s->OnPointerClick(data);
  }
}

// Returns true when the press was used up by an open list, in which case HandlePointer starts no
// press and the elements beneath get no events from it. A press outside the rows also closes the
// list and is used up.
bool UiSystem::ConsumeByOpenList(Vec2 position, Entity* hit) {
  bool consumed = false;
  for (const OpenList& l : openLists_) {
    Dropdown* d = l.dropdown.Get();
    // openLists_ dates from the last layout, so the dropdown may have closed since.
    if (!d || !d->Open()) continue;
    // A press on the dropdown itself goes through: its click closes the list.
    if (hit && Handler(hit, kHookPointerClick) == &d->GetEntity()) continue;
    for (size_t i = 0; i < d->Options().size(); ++i)
      if (ListRow(l, i).Contains(position)) d->SetValue(static_cast<int>(i));
    d->SetOpen(false);
    consumed = true;
  }
  return consumed;
}

void UiSystem::HandlePointer(Pointer& p, Vec2 position, bool pressed, bool released) {
  // A pointer seen for the first time has no earlier position, so its delta is zero rather than a
  // jump from the origin.
  p.previous = p.known ? p.position : position;
  p.position = position;
  p.seen = true;
  p.known = true;
  Entity* hit = Raycast(position);
  bool overList = false;
  for (const OpenList& l : openLists_)
    if (l.dropdown)
      for (size_t i = 0; i < l.dropdown->Options().size(); ++i) overList = overList || ListRow(l, i).Contains(position);
  p.over = hit != nullptr || overList;
  PointerEventData data;
  data.position = position;
  data.delta = position - p.previous;
  data.pointerId = p.id;
  data.hit = hit;
  if (pressed && !ConsumeByOpenList(position, hit)) {
    p.down = true;
    p.pressPosition = position;
    // Each event finds its own target, so down may go to a panel while click goes to a button
    // inside it. They are kept until the release, wherever the pointer moves in between.
    p.downTarget = Handler(hit, kHookPointerDown);
    p.upTarget = Handler(hit, kHookPointerUp);
    p.clickTarget = Handler(hit, kHookPointerClick);
    data.pressPosition = position;
    data.pointerPress = p.downTarget ? p.downTarget.Get() : p.clickTarget.Get();
    Send(p.downTarget.Get(), kHookPointerDown, data);
  }
  // Not an else: a short tap can press and release in the same call. A release without a recorded
  // press, such as after a list used the press up, sends nothing.
  if (released && p.down) {
    data.pressPosition = p.pressPosition;
    data.pointerPress = p.downTarget ? p.downTarget.Get() : p.clickTarget.Get();
    // The targets are copied and the pointer is reset before any handler runs, so a handler that
    // calls PointerPosition already finds it released.
    Entity* up = p.upTarget.Get();
    Entity* click = p.clickTarget.Get();
    p.down = false;
    p.downTarget = nullptr;
    p.upTarget = nullptr;
    p.clickTarget = nullptr;
    Send(up, kHookPointerUp, data);
    // Tests again because the up handler may have hidden or deactivated something. The click is
    // sent if the topmost element there still leads to the same handler.
    if (click && Handler(Raycast(position), kHookPointerClick) == click) Send(click, kHookPointerClick, data);
  }
}

void UiSystem::ProcessPointers() {
  InputSystem* input = world_.GetSystem<InputSystem>();
  if (!input) return;
  const InputState& st = input->State();
  for (Pointer& p : pointers_) p.seen = false;
  // Finds the pointer or adds it. Adding may move the vector's contents, so a returned reference
  // holds until the next call.
  auto pointer = [&](int id) -> Pointer& {
    for (Pointer& p : pointers_)
      if (p.id == id) return p;
    pointers_.push_back(Pointer{});
    pointers_.back().id = id;
    return pointers_.back();
  };
  if (!input->Mobile()) {
    bool pressed = st.Down(Key::Mouse0);
    bool released = st.Up(Key::Mouse0);
    // Runs every frame, pressed or not, so that IsPointerOverUi stays current for the mouse.
    HandlePointer(pointer(-1), st.MousePosition(), pressed, released);
  }
  // Index loop: a handler may not touch the input, but pointer() may grow the vector.
  for (size_t i = 0; i < st.Touches().size(); ++i) {
    const Touch& t = st.Touches()[i];
    Pointer& p = pointer(t.fingerId);
    // A touch that ends with no press on record counts as pressed and released together, so a tap
    // that began and ended between two frames still clicks. Testing seen avoids this for a finger
    // already handled this frame.
    bool pressed = t.phase == TouchPhase::Began || (!p.down && !p.seen && t.phase == TouchPhase::Ended);
    bool released = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    HandlePointer(p, t.position, pressed, released);
  }
  // Fingers that lifted leave; the mouse stays.
  pointers_.erase(std::remove_if(pointers_.begin(), pointers_.end(),
                                 [](const Pointer& p) { return p.id != -1 && !p.seen; }),
                  pointers_.end());
}

}  // namespace Platform
