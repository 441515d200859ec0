// UI: layout from anchors, hit-testing order, pointer events and clicks, widgets, the draw
// list (fills, text) and the generated sprites.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/input/input_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/dropdown.h"
#include "platform/ui/image.h"
#include "platform/ui/joystick.h"
#include "platform/ui/pointer_event_data.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text_label.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/ui_types.h"

using namespace Platform;

namespace {

// The scene loader makes the scripts, so a test cannot hand them a log; they share this one. It
// outlives each test's world, which is why SetUp clears it and tests clear it again between cases.
std::vector<std::string>& Events() {
  static std::vector<std::string> e;
  return e;
}

// Writes every pointer event it gets: "down A -1 @640,360".
class PointerLog : public Script {
 public:
  std::string label;
  void Fields(FieldVisitor& v) override { v("label", label); }
  void OnPointerDown(const PointerEventData& e) override { Log("down", e); }
  void OnPointerUp(const PointerEventData& e) override { Log("up", e); }
  void OnPointerClick(const PointerEventData& e) override { Log("click", e); }
  // An entry is the kind, the label and the pointer id, such as "up A 3" for finger 3. The mouse
  // has the id -1.
  void Log(const char* what, const PointerEventData& e) {
    Events().push_back(std::string(what) + " " + label + " " + std::to_string(e.pointerId));
  }
};

// Takes only clicks (a button), so presses on it bubble nowhere else.
class ClickOnly : public Script {
 public:
  std::string label;
  void Fields(FieldVisitor& v) override { v("label", label); }
  void OnPointerClick(const PointerEventData& e) override {
    Events().push_back("click " + label + " " + std::to_string(e.pointerId));
  }
};

class UiTest : public ::testing::Test {
 protected:
  // Component types go in before any scene text names them. No screen size is set: the pixel
  // positions in these tests count on the world starting out at 1280x720.
  void SetUp() override {
    RegisterUiTypes(TypeRegistry::Global());
    TypeRegistry::Global().RegisterComponent<PointerLog>("Test_PointerLog");
    TypeRegistry::Global().RegisterComponent<ClickOnly>("Test_ClickOnly");
    Events().clear();
    input_ = &world_.GetOrAddSystem<InputSystem>();
  }

  // Wraps the entities in a scene whose entity 1 is the canvas, so callers number theirs from 2.
  // An empty string adds no comma and leaves a bare canvas. The step at the end lays the UI out,
  // so rectangles and the draw list can be read straight after this.
  void Load(const std::string& entities, Vec2 reference = {1280, 720}) {
    std::string text = R"({"scene": "UiFixture", "entities": [
      {"id": 1, "name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [)" +
                       std::to_string(reference.x) + "," + std::to_string(reference.y) + "]}}]}" +
                       (entities.empty() ? "" : ",") + entities + "]}";
    ASSERT_TRUE(world_.LoadSceneFromText(text, "fixture")) << world_.LastError();
    world_.Step(1.0f / 60);
  }
  Entity* Named(const std::string& name) { return world_.GetScene().FindByName(name); }
  UiRect ScreenRectOf(const std::string& name) { return Named(name)->GetComponent<RectTransform>()->ScreenRect(); }
  UiSystem& Ui() { return *world_.GetSystem<UiSystem>(); }

  // One frame with the mouse at `p`, optionally pressing or releasing the left button.
  void Mouse(Vec2 p, bool press, bool release) {
    // The flags are the button's changes in this frame, not its state: a drag is a call with
    // press, calls with neither, then one with release. With both set, press and release fall in
    // the same frame.
    InputFrame f;
    f.hasMousePosition = true;
    f.mousePosition = p;
    if (press) f.down.set(static_cast<size_t>(Key::Mouse0));
    if (release) f.up.set(static_cast<size_t>(Key::Mouse0));
    input_->QueueFrame(f);
    world_.Step(1.0f / 60);
  }
  // One touch event per frame, so a tap takes at least two calls: Began, then Ended with the same
  // id.
  void Finger(int id, TouchEvent::Kind kind, Vec2 p) {
    InputFrame f;
    f.touches.push_back({id, kind, p, true});
    input_->QueueFrame(f);
    world_.Step(1.0f / 60);
  }

  World world_{WorldOptions{}};
  InputSystem* input_ = nullptr;
};

// Writes the JSON of one element. Give an id when a child or a field must refer to it; 0 takes the
// next number from 100 up, clear of the small ids the tests choose. `extra` holds further
// components and must begin with a comma, as kImage does. `scale` belongs to the entity, not to
// its RectTransform.
std::string Rect(const std::string& name, const std::string& fields, int parent = 1, int id = 0,
                 const std::string& extra = "", const std::string& scale = "") {
  static int next = 100;
  int myId = id ? id : next++;
  return "{\"id\": " + std::to_string(myId) + ", \"name\": \"" + name + "\", \"parent\": " + std::to_string(parent) +
         (scale.empty() ? "" : ", \"scale\": " + scale) + ", \"components\": [{\"type\": \"RectTransform\", \"fields\": {" +
         fields + "}}" + extra + "]}";
}

const std::string kImage = R"(, {"type": "Image"})";

// The tolerance is a thousandth of a pixel, enough for float rounding but not for a rectangle that
// is really out of place.
void ExpectRect(const UiRect& r, float x0, float y0, float x1, float y1, const std::string& what) {
  EXPECT_NEAR(r.min.x, x0, 1e-3) << what;
  EXPECT_NEAR(r.min.y, y0, 1e-3) << what;
  EXPECT_NEAR(r.max.x, x1, 1e-3) << what;
  EXPECT_NEAR(r.max.y, y1, 1e-3) << what;
}

}  // namespace

TEST_F(UiTest, AnchorsPivotPositionSizeAndScalePlaceRectangles) {
  struct Case {
    const char* name;
    const char* fields;
    const char* scale;
    UiRect expect;
  };
  // A size is the span between the anchors plus sizeDelta: the inset case is 1280 - 40 = 1240
  // wide, centred from 20 to 1260. Scale works outward from the pivot: with pivot 0 at (640, 360),
  // 100 units become 50 across and 200 up, ending at (690, 560).
  const Case cases[] = {
      {"centre default", R"("sizeDelta": [200, 100])", "", {{540, 310}, {740, 410}}},
      {"stretch full", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", "", {{0, 0}, {1280, 720}}},
      {"stretch with inset", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-40, -20])", "",
       {{20, 10}, {1260, 710}}},
      {"bottom-left corner, pivot 0", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [10, 20], "sizeDelta": [50, 60])",
       "", {{10, 20}, {60, 80}}},
      {"top-right corner, pivot 1", R"("anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "anchoredPosition": [-10, -10], "sizeDelta": [100, 40])",
       "", {{1170, 670}, {1270, 710}}},
      {"right half stretched", R"("anchorMin": [0.5, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", "", {{640, 0}, {1280, 720}}},
      {"scaled about its pivot", R"("pivot": [0, 0], "sizeDelta": [100, 100])", "[0.5, 2, 1]", {{640, 360}, {690, 560}}},
      {"scaled about the centre", R"("sizeDelta": [100, 100])", "[0.5, 0.5, 1]", {{615, 335}, {665, 385}}},
  };
  // The cases are siblings in one scene, told apart by their index in the name, so a single load
  // lays out all of them.
  std::string entities;
  for (size_t i = 0; i < std::size(cases); ++i) {
    if (i) entities += ",";
    entities += Rect(std::string("case") + std::to_string(i), cases[i].fields, 1, 0, "", cases[i].scale);
  }
  Load(entities);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const UiRect& e = cases[i].expect;
    ExpectRect(ScreenRectOf("case" + std::to_string(i)), e.min.x, e.min.y, e.max.x, e.max.y, cases[i].name);
  }
}

// A child's units shrink and grow with everything above it. Here two pixels per canvas unit times
// the panel's 0.5 gives one pixel per child unit, so the child is 200 - 20 = 180 pixels wide and
// 30 tall.
TEST_F(UiTest, ChildrenFollowTheirParentAndTheCanvasScale) {
  // Reference 640x360 on a 1280x720 screen: every canvas unit is two pixels.
  Load(Rect("Panel", R"("anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0], "anchoredPosition": [-10, 10], "sizeDelta": [200, 100])",
            1, 2, "", "[0.5, 0.5, 1]") +
           "," + Rect("Child", R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [-20, 30])", 2),
       {640, 360});
  // Panel: pivot at canvas (630, 10) = pixels (1260, 20); full size 400x200 pixels, halved.
  ExpectRect(ScreenRectOf("Panel"), 1060, 20, 1260, 120, "panel");
  // Child: top strip of the panel, 10 units in from each side, 30 tall, all under the 0.5 scale.
  ExpectRect(ScreenRectOf("Child"), 1070, 90, 1250, 120, "child");

  struct ScaleCase {
    int w, h;
    float match;
    float expect;
  };
  // The two ratios are width / 640 and height / 360, and match picks between them: 2560x720 gives
  // 4 by width and 2 by height. The last case tells how they blend: ratios 1 and 4 at one half
  // give 2, their geometric mean, where a plain average would give 2.5.
  const ScaleCase scales[] = {{1280, 720, 0.5f, 2}, {2560, 720, 0, 4}, {2560, 720, 1, 2}, {640, 1440, 0.5f, 2}};
  Canvas* canvas = Named("Canvas")->GetComponent<Canvas>();
  for (const ScaleCase& s : scales) {
    // ScaleFactor takes the screen size as arguments, so the cases need neither a real resize nor
    // a new layout.
    canvas->SetMatchWidthOrHeight(s.match);
    EXPECT_NEAR(canvas->ScaleFactor(s.w, s.h), s.expect, 1e-4) << s.w << "x" << s.h << " match " << s.match;
  }
}

TEST_F(UiTest, HitTestingFindsTheTopmostRaycastTarget) {
  const std::string full = R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])";
  Load(Rect("Back", full, 1, 2, kImage) + "," +
       Rect("LeftBox", R"("anchorMin": [0, 0], "anchorMax": [0.5, 1], "pivot": [0, 0], "sizeDelta": [0, 0])", 2, 3, kImage) +
       "," + Rect("LeftChild", R"("sizeDelta": [100, 100])", 3, 4, kImage) + "," +
       Rect("Glass", R"("sizeDelta": [100, 100], "anchorMin": [0.25, 0.5], "anchorMax": [0.25, 0.5], "anchoredPosition": [200, 0])", 2, 5,
            R"(, {"type": "Image", "fields": {"raycastTarget": false}})") +
       "," + Rect("Hidden", R"("sizeDelta": [100, 100], "anchorMin": [0.75, 0.5], "anchorMax": [0.75, 0.5])", 2, 6, kImage) +
       "," + Rect("Label", R"("sizeDelta": [100, 100], "anchorMin": [0.75, 0.2], "anchorMax": [0.75, 0.2])", 2, 7,
                  R"(, {"type": "TextLabel", "fields": {"text": "hi", "raycastTarget": true}})") +
       "," +
       R"({"id": 8, "name": "TopCanvas", "components": [{"type": "Canvas", "fields": {"sortOrder": 5}}]},
          {"id": 9, "name": "Overlay", "parent": 8, "components": [{"type": "RectTransform", "fields": {"anchorMin": [1, 1], "anchorMax": [1, 1], "pivot": [1, 1], "sizeDelta": [100, 100]}}, {"type": "Image"}]})");
  // Switched off after the load, so the layout is run again by hand before the rays are cast.
  Named("Hidden")->SetActive(false);
  Ui().Layout();
  struct Case {
    Vec2 point;
    const char* expect;
  };
  // Boxes behind the less obvious points: Glass is centred at 0.25 * 1280 + 200 = 520, inside
  // LeftBox, which ends at 640; Hidden is centred at (960, 360); Label at 0.2 * 720 = 144 up;
  // Overlay fills the top right corner from (1180, 620).
  const Case cases[] = {
      {{320, 360}, "LeftChild"},  // child drawn after its parent
      {{100, 100}, "LeftBox"},    // later sibling over the background
      {{960, 600}, "Back"},
      {{520, 360}, "LeftBox"},    // the glass over it does not take rays
      {{960, 360}, "Back"},       // inactive elements are not hit
      {{960, 144}, "Label"},      // labels that ask for rays
      {{1250, 700}, "Overlay"},   // a higher sort order is on top
      {{-5, 360}, nullptr},
  };
  for (const Case& c : cases) {
    Entity* hit = Ui().Raycast(c.point);
    // A ray that hits nothing gives null; both sides turn it into "none", so a mismatch prints
    // names and not pointers.
    EXPECT_EQ(hit ? hit->Name() : std::string("none"), c.expect ? c.expect : "none") << c.point.x << "," << c.point.y;
  }
}

TEST_F(UiTest, ClickNeedsPressAndReleaseOnTheSameElement) {
  Load(Rect("A", R"("anchoredPosition": [-200, 0], "sizeDelta": [100, 100])", 1, 2,
            kImage + R"(, {"type": "Test_PointerLog", "fields": {"label": "A"}})") +
       "," +
       Rect("B", R"("anchoredPosition": [200, 0], "sizeDelta": [100, 100])", 1, 3,
            kImage + R"(, {"type": "Test_PointerLog", "fields": {"label": "B"}})") +
       "," +
       Rect("Button", R"("anchoredPosition": [0, -200], "sizeDelta": [200, 80])", 1, 4,
            kImage + R"(, {"type": "Test_ClickOnly", "fields": {"label": "Button"}})") +
       "," + Rect("Caption", R"("sizeDelta": [180, 60])", 4, 5, R"(, {"type": "Image"})"));
  // Centres of the elements in pixels: A and B lie 200 either side of the screen's middle, the
  // button 200 below it. The button's point is also covered by Caption, its child.
  const Vec2 a{440, 360}, b{840, 360}, button{640, 160}, nothing{640, 600};
  struct Case {
    const char* name;
    Vec2 press, release;
    std::vector<std::string> expect;
  };
  // The release goes to the element that was pressed, not to the one under the pointer: pressed on
  // A and let go over B, A gets the up and B nothing. Caption is hit first but has no script, so
  // the click climbs to its parent.
  const Case cases[] = {
      {"same element", a, a, {"down A -1", "up A -1", "click A -1"}},
      {"released elsewhere", a, b, {"down A -1", "up A -1"}},
      {"pressed elsewhere", nothing, a, {}},
      {"child image bubbles to the button", button, button, {"click Button -1"}},
      {"moved off the button", button, nothing, {}},
  };
  for (const Case& c : cases) {
    Events().clear();
    // Press and release are two frames here, so the pressed element has to be remembered from one
    // to the next.
    Mouse(c.press, true, false);
    Mouse(c.release, false, true);
    EXPECT_EQ(Events(), c.expect) << c.name;
  }
  // A press and a release within one frame still clicks.
  Events().clear();
  Mouse(b, true, true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down B -1", "up B -1", "click B -1"}));
  // Hidden elements get nothing, and the pointer is not over the UI there.
  Events().clear();
  // With A off, nothing lies under its point, so the press must neither reach its script nor count
  // as over the UI.
  Named("A")->SetActive(false);
  Mouse(a, true, false);
  EXPECT_FALSE(UiSystem::PointerOverUi(world_, -1));
  Mouse(a, false, true);
  EXPECT_TRUE(Events().empty());
  // Hovering is enough for this query; no button is down in this frame.
  Mouse(b, false, false);
  EXPECT_TRUE(UiSystem::PointerOverUi(world_, -1));
}

TEST_F(UiTest, TouchesArePointersWithTheirFingerId) {
  Load(Rect("A", R"("sizeDelta": [100, 100])", 1, 2, kImage + R"(, {"type": "Test_PointerLog", "fields": {"label": "A"}})"));
  Finger(3, TouchEvent::Kind::Began, {640, 360});
  // Asked by finger id, while the finger is still down.
  EXPECT_TRUE(UiSystem::PointerOverUi(world_, 3));
  Finger(3, TouchEvent::Kind::MoveTo, {650, 370});
  // The finger moved by 10 pixels each way but is still on A, which spans 590 to 690 across, so
  // this is a click.
  Finger(3, TouchEvent::Kind::Ended, {650, 370});
  EXPECT_EQ(Events(), (std::vector<std::string>{"down A 3", "up A 3", "click A 3"}));
  // In the touch scheme the mouse is finger 0 and no longer a mouse pointer.
  Events().clear();
  // The same mouse frames now arrive under pointer id 0 in place of -1.
  input_->SetMobile(true);
  Mouse({640, 360}, true, false);
  Mouse({640, 360}, false, true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down A 0", "up A 0", "click A 0"}));
}

TEST_F(UiTest, SliderJoystickAndDropdownFollowThePointer) {
  Load(Rect("Slider", R"("anchoredPosition": [0, 200], "sizeDelta": [400, 40])", 1, 2,
            kImage + R"(, {"type": "Slider", "fields": {"minValue": 1, "maxValue": 11, "value": 3, "wholeNumbers": true, "fillRect": {"entity": 3}}})") +
       "," + Rect("Fill", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", 2, 3, kImage) + "," +
       Rect("Stick", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "anchoredPosition": [200, 200], "sizeDelta": [200, 200])", 1, 4,
            kImage + R"(, {"type": "Joystick", "fields": {"handle": {"entity": 5}, "deadZone": 0.1}})") +
       "," + Rect("Knob", R"("sizeDelta": [80, 80])", 4, 5, kImage) + "," +
       Rect("Quality", R"("anchoredPosition": [300, 0], "sizeDelta": [200, 50])", 1, 6,
            kImage + R"(, {"type": "Dropdown", "fields": {"options": ["Low", "Medium", "High"], "value": 1}})"));
  Slider* slider = Named("Slider")->GetComponent<Slider>();
  EXPECT_EQ(slider->Value(), 3);
  // The slider sizes its fill: value 3 in the range 1 to 11 is (3 - 1) / 10 = 0.2 of the 400 pixel
  // width, starting at the left edge, 440.
  EXPECT_NEAR(ScreenRectOf("Fill").max.x, 440 + 400 * 0.2f, 1e-3);
  // Press at 75% of the width and drag to the far end.
  Mouse({440 + 300, 560}, true, false);
  // 1 + 0.75 * 10 = 8.5, rounded to 9 because the slider takes whole numbers.
  EXPECT_EQ(slider->Value(), 9);
  Mouse({2000, 560}, false, false);
  // The pointer is off the slider and off the screen, but the slider keeps the drag it got with
  // the press and holds the value at its maximum.
  EXPECT_EQ(slider->Value(), 11);
  Mouse({2000, 560}, false, true);
  // After the release, a pointer passing over the low end must leave the value alone.
  Mouse({440, 560}, false, false);
  EXPECT_EQ(slider->Value(), 11);

  Joystick* stick = Named("Stick")->GetComponent<Joystick>();
  struct StickCase {
    Vec2 at;
    float h, v;
  };
  // The stick's centre is (200, 200) and its reach is half its size, 100 pixels. 50 across gives
  // 0.5, unchanged by the dead zone. The far corner is cut to length 1 along its direction, 0.7071
  // each way. (5, 3) is about 0.058 long, under the dead zone of 0.1, so it reads 0.
  const StickCase sticks[] = {{{250, 200}, 0.5f, 0}, {{200, 100}, 0, -1}, {{500, 500}, 0.7071f, 0.7071f}, {{205, 203}, 0, 0}};
  // One press for the whole table: the cases are moves of the same held drag.
  Mouse({200, 200}, true, false);
  for (const StickCase& c : sticks) {
    Mouse(c.at, false, false);
    EXPECT_NEAR(stick->Horizontal(), c.h, 1e-3) << c.at.x << "," << c.at.y;
    EXPECT_NEAR(stick->Vertical(), c.v, 1e-3) << c.at.x << "," << c.at.y;
  }
  // The last case left the stick at rest, so it is pushed to the corner again. The knob then
  // stands at 0.7071 * 100 = 70.71 across, limited to the same reach as the values.
  Mouse({500, 500}, false, false);
  EXPECT_NEAR(Named("Knob")->GetComponent<RectTransform>()->GetAnchoredPosition().x, 70.71f, 0.01f);
  Mouse({500, 500}, false, true);
  // Letting go brings both the values and the knob back to the centre.
  EXPECT_EQ(stick->Horizontal(), 0);
  EXPECT_EQ(Named("Knob")->GetComponent<RectTransform>()->GetAnchoredPosition(), Vec2{});

  Dropdown* dd = Named("Quality")->GetComponent<Dropdown>();
  Mouse({940, 360}, true, true);
  // The next press means a row only while the list is open, so the test stops here if it is not.
  ASSERT_TRUE(dd->Open());
  // Rows hang under the dropdown, one dropdown height each: the third is "High".
  Mouse({940, 335 - 50 * 2 - 25}, true, true);
  EXPECT_FALSE(dd->Open());
  EXPECT_EQ(dd->Value(), 2);
  // A press outside an open list only closes it.
  Mouse({940, 360}, true, true);
  Mouse({100, 700}, true, true);
  // The point lies on no element; the value must stay at the 2 picked before.
  EXPECT_FALSE(dd->Open());
  EXPECT_EQ(dd->Value(), 2);
}

TEST_F(UiTest, DrawListFillsAndText) {
  Load(Rect("Bar", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [200, 20])", 1, 2,
            R"(, {"type": "Image", "fields": {"sprite": "progress_bar", "fillMethod": "horizontal", "fillAmount": 0.25, "color": "#ff000080"}})") +
       "," +
       Rect("Dial", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [300, 0], "sizeDelta": [100, 100])", 1, 3,
            R"(, {"type": "Image", "fields": {"fillMethod": "radial360", "fillAmount": 0.375, "fillOrigin": 2}})") +
       "," +
       Rect("Text", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [500, 0], "sizeDelta": [400, 100])", 1, 4,
            R"(, {"type": "TextLabel", "fields": {"text": "A <b>B</b> <color=#00ff00>C</color>", "fontSize": 30}})"));
  // The three elements use different textures, so each has a batch of its own, in the order they
  // are listed: bar, dial, text.
  const UiDrawList& dl = Ui().DrawList();
  ASSERT_GE(dl.batches.size(), 3u);
  // The bar: one quad a quarter wide, its sprite, its colour, the left quarter of the texture.
  EXPECT_EQ(dl.batches[0].texture, "progress_bar");
  EXPECT_EQ(dl.batches[0].indexCount, 6u);
  // The bar is drawn first, so its quad is the first four vertices of the list.
  float maxX = 0, maxU = 0;
  for (int i = 0; i < 4; ++i) {
    maxX = std::max(maxX, dl.vertices[static_cast<size_t>(i)].position.x);
    maxU = std::max(maxU, dl.vertices[static_cast<size_t>(i)].uv.x);
  }
  // A quarter of 200 pixels, with the texture cut at the same quarter: the sprite is cropped by
  // the fill, not squeezed into it.
  EXPECT_FLOAT_EQ(maxX, 50);
  EXPECT_FLOAT_EQ(maxU, 0.25f);
  EXPECT_NEAR(dl.vertices[0].color.a, 128 / 255.0f, 1e-4);
  // The dial: 3/8 of a square from the top going clockwise covers 3/8 of its area.
  const UiDrawBatch& dial = dl.batches[1];
  EXPECT_EQ(dial.texture, "");
  // Adds up the triangles, each half the cross product of two of its edges. The absolute value
  // makes the winding order irrelevant. The whole square is 10000 square pixels, so 0.375 of it is
  // 3750.
  float area = 0;
  for (uint32_t i = dial.firstIndex; i < dial.firstIndex + dial.indexCount; i += 3) {
    Vec2 p0 = dl.vertices[dl.indices[i]].position, p1 = dl.vertices[dl.indices[i + 1]].position,
         p2 = dl.vertices[dl.indices[i + 2]].position;
    area += std::fabs((p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y)) * 0.5f;
  }
  EXPECT_NEAR(area, 0.375f * 100 * 100, 1);
  // It starts at the top and turns right first: every point lies right of the centre line or below it.
  for (uint32_t i = dial.firstIndex; i < dial.firstIndex + dial.indexCount; ++i)
    EXPECT_TRUE(dl.vertices[dl.indices[i]].position.x >= 350 - 1e-3 || dl.vertices[dl.indices[i]].position.y <= 50 + 1e-3);
  // Text: three glyph quads from the atlas, green only for the tagged letter.
  const UiDrawBatch& text = dl.batches[2];
  EXPECT_EQ(text.texture, "font");
  // Three letters at six indices each; the tags and the spaces draw nothing.
  EXPECT_EQ(text.indexCount, 18u);
  int green = 0;
  // Six indices make one glyph, so this looks at one vertex of each letter.
  for (uint32_t i = text.firstIndex; i < text.firstIndex + text.indexCount; i += 6)
    if (dl.vertices[dl.indices[i]].color == Color(0, 1, 0, 1)) ++green;
  EXPECT_EQ(green, 1);
  const Bitmap* atlas = Ui().FindUiTexture("font");
  ASSERT_NE(atlas, nullptr);
  EXPECT_GT(atlas->version, 1u);
}

// The box is 120 wide and 300 tall with its corner at the origin, so wrapping, right alignment and
// bottom alignment can each be read from the outer bounds of the drawn vertices.
TEST_F(UiTest, TextWrapsAndAligns) {
  Load(Rect("Text", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [120, 300])", 1, 2,
            R"(, {"type": "TextLabel", "fields": {"text": "one two three four", "fontSize": 20, "alignment": "LowerRight"}})"));
  const UiDrawList& dl = Ui().DrawList();
  ASSERT_EQ(dl.batches.size(), 1u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (const UiVertex& v : dl.vertices) {
    minX = std::min(minX, v.position.x);
    maxX = std::max(maxX, v.position.x);
    minY = std::min(minY, v.position.y);
    maxY = std::max(maxY, v.position.y);
  }
  // The four words have 3 + 3 + 5 + 4 = 15 letters.
  EXPECT_EQ(dl.batches[0].indexCount, 15u * 6u);  // spaces draw nothing
  EXPECT_LE(maxX, 122);  // pen positions snap to whole pixels
  EXPECT_GT(maxX, 110);       // right-aligned
  // At font size 20 one line does not reach this height, so the text must have wrapped.
  EXPECT_GT(maxY - minY, 30);  // more than one line
  EXPECT_LT(minY, 10);         // sits on the bottom
}

TEST(RichTextTest, TagsSetStyleAndUnknownTagsShow) {
  struct Case {
    const char* text;
    std::string plain;
    std::vector<bool> bold;
  };
  // A tag that is unknown, closes nothing or has a malformed value is kept as text, letter by
  // letter: "<color=#12>" is 11 characters, and with the x that makes 12 plain ones.
  const Case cases[] = {
      {"a<b>b</b>c", "abc", {false, true, false}},
      {"<size=40>x</size>y", "xy", {false, false}},
      {"<q>z", "<q>z", {false, false, false, false}},
      {"</b>a", "</b>a", {false, false, false, false, false}},
      {"<color=red>r</color>", "r", {false}},
      {"<color=#12>x", "<color=#12>x", std::vector<bool>(12, false)},
  };
  std::vector<StyledChar> out;
  for (const Case& c : cases) {
    // The same vector is passed for every case, so the parser has to replace what it holds, not
    // add to it. 20 and false are the size and boldness of text outside any tag.
    ParseRichText(c.text, 20, false, true, out);
    std::string plain;
    std::vector<bool> bold;
    for (const StyledChar& ch : out) {
      plain += static_cast<char>(ch.codepoint);
      bold.push_back(ch.bold);
    }
    EXPECT_EQ(plain, c.plain) << c.text;
    EXPECT_EQ(bold, c.bold) << c.text;
  }
  ParseRichText("<size=40>x</size>y<color=#ff000080>z</color>", 20, false, true, out);
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[0].size, 40);
  // Closing the size tag returns to the size passed in.
  EXPECT_EQ(out[1].size, 20);
  EXPECT_TRUE(out[2].tinted);
  EXPECT_NEAR(out[2].color.a, 128 / 255.0f, 1e-4);
  // The accented letter is two bytes in UTF-8 but must come out as one character, U+00E9: five
  // bytes, four characters.
  ParseRichText("caf\xc3\xa9", 20, false, true, out);
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[3].codepoint, 0xE9u);
}

TEST_F(UiTest, SpritesAreGeneratedAndCheckedByName) {
  Load("");
  for (const char* name : {"white", "circle", "rounded_panel", "joystick_base", "joystick_knob", "icon_hand", "icon_drop",
                           "icon_unlock", "icon_crouch", "icon_fire", "icon_settings", "icon_back", "icon_home",
                           "logo_company", "logo_game", "blood_overlay", "progress_bar"}) {
    const Bitmap* b = Ui().FindUiTexture(name);
    ASSERT_NE(b, nullptr) << name;
    // Walks the alpha bytes, the fourth of each pixel. A drawn shape needs both nearly solid and
    // nearly clear pixels; a blank or a completely filled picture fails one of the counts. "white"
    // is meant to be full, so only the solid count applies to it.
    int opaque = 0, clear = 0;
    for (size_t i = 3; i < b->rgba.size(); i += 4) {
      if (b->rgba[i] > 200) ++opaque;
      if (b->rgba[i] < 10) ++clear;
    }
    EXPECT_GT(opaque, 0) << name;
    if (std::string(name) != "white") {
      EXPECT_GT(clear, 0) << name;
    }
  }
  EXPECT_EQ(Ui().FindUiTexture("no_such_sprite"), nullptr);
  // The letters of icon_hand are swapped on purpose: an unknown sprite must fail the load, and the
  // message must quote the name so the author can find it.
  std::string bad = R"({"scene": "Bad", "entities": [{"id": 1, "name": "Icon", "components": [{"type": "Image", "fields": {"sprite": "icon_hnad"}}]}]})";
  EXPECT_FALSE(world_.LoadSceneFromText(bad, "bad"));
  EXPECT_NE(world_.LastError().find("icon_hnad"), std::string::npos) << world_.LastError();
  std::string badFill = R"({"scene": "Bad", "entities": [{"id": 1, "name": "Icon", "components": [{"type": "Image", "fields": {"fillMethod": "radial"}}]}]})";
  EXPECT_FALSE(world_.LoadSceneFromText(badFill, "bad"));
  EXPECT_NE(world_.LastError().find("fillMethod"), std::string::npos) << world_.LastError();
  // A value the element cannot show is refused, not clamped or rounded.
  const std::pair<const char*, const char*> unshowable[] = {
      {R"("type": "Slider", "fields": {"minValue": 1, "maxValue": 10, "value": 11})", "Slider.value: expected"},
      {R"("type": "Slider", "fields": {"minValue": 0, "maxValue": 1, "wholeNumbers": true, "value": 0.5})",
       "Slider.value: expected a whole number"},
      {R"("type": "Image", "fields": {"fillAmount": -1})", "Image.fillAmount: expected a number from 0 to 1"},
  };
  // The three cases are above the slider's range, inside its range but not whole, and below the
  // fill's lowest amount. Each message has to name the component and the field.
  for (const auto& [component, message] : unshowable) {
    std::string scene = R"({"entities": [{"id": 1, "components": [{)" + std::string(component) + "}]}]}";
    EXPECT_FALSE(world_.LoadSceneFromText(scene, "bad")) << component;
    EXPECT_NE(world_.LastError().find(message), std::string::npos) << world_.LastError();
  }
}

TEST_F(UiTest, DestroyedElementsDropOutOfEvents) {
  Load(Rect("A", R"("sizeDelta": [100, 100])", 1, 2, kImage + R"(, {"type": "Test_PointerLog", "fields": {"label": "A"}})") +
       "," +
       Rect("Quality", R"("anchoredPosition": [300, 0], "sizeDelta": [200, 50])", 1, 3,
            kImage + R"(, {"type": "Dropdown", "fields": {"options": ["Low", "High"]}})"));
  // A is destroyed between its press and its release, so the UI still remembers a pressed element
  // that no longer exists. The move and the release must pass without an event: the log ends at
  // the down.
  Mouse({640, 360}, true, false);
  world_.GetScene().Destroy(Named("A"));
  Mouse({640, 360}, false, false);
  Mouse({640, 360}, false, true);
  EXPECT_EQ(Events(), (std::vector<std::string>{"down A -1"}));
  // An open list whose dropdown is gone neither draws nor takes presses.
  Mouse({940, 360}, true, true);
  ASSERT_TRUE(Named("Quality")->GetComponent<Dropdown>()->Open());
  world_.GetScene().Destroy(Named("Quality"));
  world_.Step(1.0f / 60);
  // This is the middle of the list's first row, 335 - 25, so the press would pick an option if the
  // list were still there.
  Mouse({940, 310}, true, true);
  EXPECT_EQ(Ui().Raycast({940, 310}), nullptr);
  EXPECT_FALSE(UiSystem::PointerOverUi(world_, -1));
}

TEST_F(UiTest, NineSlicesKeepCornersAndAGrowingAtlasKeepsGlyphsInPlace) {
  // Printable ASCII without the space is 94 characters; leaving out two gives the 92 glyphs
  // counted below.
  std::string many;
  for (int c = 33; c < 127; ++c)
    if (c != '"' && c != '\\') many += static_cast<char>(c);
  // The batches follow the order of this list, not the ids: Logo has id 4 but comes before Big,
  // which has 3. Big starts with a short text so that the large glyphs are all new later.
  Load(Rect("Panel", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [300, 100])", 1, 2,
            R"(, {"type": "Image", "fields": {"sprite": "rounded_panel", "sliced": true}})") +
       "," +
       Rect("Logo", R"("anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "anchoredPosition": [400, 0], "sizeDelta": [400, 400])", 1, 4,
            R"(, {"type": "Image", "fields": {"sprite": "logo_game", "preserveAspect": true}})") +
       "," +
       Rect("Big", R"("anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0])", 1, 3,
            R"(, {"type": "TextLabel", "fields": {"text": "small", "fontSize": 20}})"));
  // One layout meets all the new glyphs at once.
  TextLabel* big = Named("Big")->GetComponent<TextLabel>();
  // Both changes are made before the single Layout call, so the atlas has to grow while one text
  // is being laid out, after some of its glyphs already have a place.
  big->SetText(many);
  big->SetFontSize(90);
  Ui().Layout();
  const UiDrawList& dl = Ui().DrawList();
  ASSERT_GE(dl.batches.size(), 3u);
  EXPECT_EQ(dl.batches[0].texture, "rounded_panel");
  // Three by three pieces: four corners, four edges and the middle, six indices each.
  EXPECT_EQ(dl.batches[0].indexCount, 9u * 6u);
  // The bottom-left corner quad is the sprite's border (20 pixels) square, whatever the size.
  EXPECT_EQ(dl.vertices[0].position, (Vec2{0, 0}));
  // Vertices 0 and 2 are opposite corners of a quad. The sprite is 64 pixels wide, so its 20 pixel
  // border ends at 20 / 64 of the texture.
  EXPECT_EQ(dl.vertices[2].position, (Vec2{20, 20}));
  EXPECT_NEAR(dl.vertices[2].uv.x, 20.0f / 64, 1e-6);
  // Ninety-odd glyphs at 90 pixels do not fit the first atlas; every quad still samples
  // inside the grown one, where its glyph's pixels are.
  const Bitmap* atlas = Ui().FindUiTexture("font");
  EXPECT_GT(atlas->width, 512);
  // The 2:1 logo keeps its shape, centred in its square.
  const UiDrawBatch& logo = dl.batches[1];
  EXPECT_EQ(logo.texture, "logo_game");
  // A 2:1 picture in a 400 pixel square is 400 by 200, which leaves 100 above and below: y from
  // 100 to 300. The first and third index of a quad are its opposite corners.
  EXPECT_EQ(dl.vertices[dl.indices[logo.firstIndex]].position, (Vec2{400, 100}));
  EXPECT_EQ(dl.vertices[dl.indices[logo.firstIndex + 2]].position, (Vec2{800, 300}));
  const UiDrawBatch& text = dl.batches[2];
  EXPECT_EQ(text.indexCount, 92u * 6u);
  for (uint32_t i = text.firstIndex; i < text.firstIndex + text.indexCount; i += 6) {
    const UiVertex& lo = dl.vertices[dl.indices[i]];
    const UiVertex& hi = dl.vertices[dl.indices[i + 2]];
    // These stop the test before the loop below could read pixels outside the atlas.
    ASSERT_LE(hi.uv.x, 1.0f);
    ASSERT_LE(hi.uv.y, 1.0f);
    // The glyph's texels hold coverage (with stale coordinates they would be blank).
    int x0 = static_cast<int>(lo.uv.x * atlas->width), x1 = static_cast<int>(hi.uv.x * atlas->width);
    int y0 = static_cast<int>(lo.uv.y * atlas->height), y1 = static_cast<int>(hi.uv.y * atlas->height);
    int covered = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) covered += atlas->Pixel(x, y)[3] > 128;
    EXPECT_GT(covered, 0) << "glyph quad " << (i - text.firstIndex) / 6;
  }
}

// LayoutCount goes up once per layout actually done, so its difference over one step tells whether
// the frame was skipped.
TEST_F(UiTest, LaysOutAgainOnlyAfterSomethingInItChanged) {
  Load(Rect("Box", R"("sizeDelta": [100, 50])", 1, 2, kImage) + "," +
       Rect("Label", R"("sizeDelta": [300, 40])", 1, 3, R"(, {"type": "TextLabel", "fields": {"text": "Hello"}})") + "," +
       Rect("Bar", R"("sizeDelta": [200, 20])", 1, 4, R"(, {"type": "Slider"})"));
  Entity* box = Named("Box");
  Entity* label = Named("Label");
  struct Case {
    const char* what;
    std::function<void()> change;
    bool relayout;
  };
  // The changes pile up and are not undone, so the rectangle checked at the end depends on this
  // list and its order. Setting a text to what it already is counts as no change.
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"the same text again", [&] { label->GetComponent<TextLabel>()->SetText("Hello"); }, false},
      {"a text", [&] { label->GetComponent<TextLabel>()->SetText("Bye"); }, true},
      {"a colour", [&] { box->GetComponent<Image>()->SetColor(Color(1, 0, 0, 1)); }, true},
      {"a position", [&] { box->GetComponent<RectTransform>()->SetAnchoredPosition({10, 0}); }, true},
      {"a Transform's scale", [&] { box->GetTransform().SetLocalScale({2, 2, 1}); }, true},
      {"a slider's value", [&] { Named("Bar")->GetComponent<Slider>()->SetValue(0.5f); }, true},
      {"an element switched off", [&] { label->SetActive(false); }, true},
      {"the screen size", [&] { world_.GetDevice().SetScreenSize(640, 360); }, true},
      {"the overlay shown", [&] { Ui().SetOverlayLines({"line"}); }, true},
      {"the overlay hidden", [&] { Ui().SetOverlayLines({}); }, true},
  };
  for (const Case& c : cases) {
    world_.Step(1.0f / 60);  // settles anything the last change started
    // Read after the settling step, so a layout still owed to the previous case is not counted for
    // this one.
    const int before = Ui().LayoutCount();
    c.change();
    world_.Step(1.0f / 60);
    // Exactly one, not at least one: a change must not set off a second layout in the same step.
    EXPECT_EQ(Ui().LayoutCount() - before, c.relayout ? 1 : 0) << c.what;
  }
  // What the skipped frames kept is the layout of the last change: the box moved, doubled, on
  // the smaller screen (canvas scale 0.5), and the label is gone from the draw list.
  ExpectRect(ScreenRectOf("Box"), 275, 155, 375, 205, "box");
  for (const UiDrawBatch& b : Ui().DrawList().batches) EXPECT_NE(b.texture, "font") << "the label still draws";
}
