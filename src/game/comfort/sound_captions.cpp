/*
 * Turns sounds reported by the audio system into short bracketed lines of text on screen. A play
 * listener passes each sound to OnPlay, which matches its clip to a caption and has Show add or
 * refresh a line, worded by Describe from the sound's place relative to the main camera. Sounds
 * that aren't one-shots also go into tracked_, and Update follows them so that their lines last as
 * long as they can be heard. Update then drops faded lines from lines_, and Redraw writes the rest
 * to the label. Room boxes are gathered once, in Start, and serve the wording only.
 */
#include "game/comfort/sound_captions.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/entity.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text_label.h"

namespace Com::Vostrane::Comfort {

using namespace Platform;

namespace {
constexpr const char* kRoomPrefix = "Room ";
constexpr const char* kBoundsSuffix = " Bounds";
// Half of the backing's alpha at full: the scene stays visible behind the words.
constexpr float kBackAlpha = 0.6f;
// Alpha is written into the text in these steps, so a fade rebuilds the text a few dozen
// times rather than every frame.
constexpr float kAlphaSteps = 32;
// How often a sound that goes on is placed again (it and the ears move).
constexpr float kDescribeSeconds = 0.25f;
// Rooms share walls: a floor this close to another room's ceiling is the storey above it.
constexpr float kStoreyTolerance = 0.25f;

std::string Lower(const std::string& s) {
  std::string out = s;
  // tolower is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}
}  // namespace

void Sound_Captions::Caption::Fields(FieldVisitor& v) {
  v("clip", clip);
  v("text", text);
  v("placedOnly", placedOnly);
}

// The listener captures this, so it must not outlive the script. OnDisable zeroes the id, which
// keeps it from being removed twice.
Sound_Captions::~Sound_Captions() {
  if (audio_ && listenerId_) audio_->RemovePlayListener(listenerId_);
}

void Sound_Captions::Fields(FieldVisitor& v) {
  v("_Captions", _Captions);
  v("_Caption_Text", _Caption_Text);
  v("_Caption_Back", _Caption_Back);
  v("_Show_Seconds", _Show_Seconds);
  v("_Fade_Seconds", _Fade_Seconds);
  v("_Max_Lines", _Max_Lines);
  v("_Upstairs_Above", _Upstairs_Above);
  v("_Downstairs_Below", _Downstairs_Below);
  v("_Near_Distance", _Near_Distance);
  v("_Audible_Volume", _Audible_Volume);
  v("_Font_Size", _Font_Size);
  if (_Max_Lines < 1) v.Refuse("_Max_Lines", "must be 1 or more");
  // Written as a negated comparison so that NaN is refused too.
  if (!(_Show_Seconds >= 0)) v.Refuse("_Show_Seconds", "must be 0 or more");
  if (!(_Fade_Seconds >= 0)) v.Refuse("_Fade_Seconds", "must be 0 or more");
}

void Sound_Captions::OnEnable() {
  audio_ = &GetWorld().GetOrAddSystem<AudioSystem>();
  // A non-zero id means already subscribed; a second listener would report each sound twice.
  if (!listenerId_) listenerId_ = audio_->AddPlayListener([this](const SoundPlay& p) { OnPlay(p); });
}

void Sound_Captions::OnDisable() {
  if (audio_ && listenerId_) audio_->RemovePlayListener(listenerId_);
  listenerId_ = 0;
  tracked_.clear();
  lines_.clear();
  // With the lists empty, this wipes the label and shrinks the backing, as Update may not run
  // again to do it.
  Redraw();
}

void Sound_Captions::Start() { CollectRooms(); }

// An entity "Room Kitchen" with a direct child "Kitchen Bounds" becomes the room "kitchen". The
// name is lowered only after the child search, which is case-sensitive.
void Sound_Captions::CollectRooms() {
  rooms_.clear();
  const size_t prefix = std::char_traits<char>::length(kRoomPrefix);
  for (const auto& e : GetScene().Entities()) {
    const std::string& n = e->Name();
    if (n.size() <= prefix || n.compare(0, prefix, kRoomPrefix) != 0) continue;
    const std::string name = n.substr(prefix);
    Entity* bounds = nullptr;
    for (Entity* child : e->GetTransform().Children())
      if (child->Name() == name + kBoundsSuffix) bounds = child;
    // A room without its box has no place to be found in; the others still work.
    if (!bounds) continue;
    Room r;
    r.name = Lower(name);
    r.bounds = bounds;
    if (const auto* box = bounds->GetComponent<BoxCollider>()) {
      r.center = box->Center();
      r.size = box->Size();
    }
    rooms_.push_back(std::move(r));
  }
}

// The point is moved into the box's own space, so rotated and scaled rooms work with a plain
// half-size test. Faces count as inside, so a point on a shared wall belongs to whichever room was
// collected first.
const Sound_Captions::Room* Sound_Captions::RoomAt(Vec3 p) const {
  for (const Room& r : rooms_) {
    const Entity* b = r.bounds.Get();
    if (!b) continue;
    const Vec3 local = b->GetTransform().InverseTransformPoint(p) - r.center;
    if (std::abs(local.x) <= r.size.x * 0.5f && std::abs(local.y) <= r.size.y * 0.5f &&
        std::abs(local.z) <= r.size.z * 0.5f)
      return &r;
  }
  return nullptr;
}

// Takes the lowest and highest world height of the eight corners, since a tilted box has no single
// top face. The low three bits of i choose the sides: 5 gives +x, -y, +z. The room's bounds must
// still exist, which RoomAt has checked for the rooms FloorWord passes in.
void Sound_Captions::RoomHeights(const Room& r, float& bottom, float& top) const {
  const Transform& t = r.bounds->GetTransform();
  bottom = 1e30f;
  top = -1e30f;
  for (int i = 0; i < 8; ++i) {
    const Vec3 corner{(i & 1 ? 0.5f : -0.5f) * r.size.x, (i & 2 ? 0.5f : -0.5f) * r.size.y,
                      (i & 4 ? 0.5f : -0.5f) * r.size.z};
    const float y = t.TransformPoint(r.center + corner).y;
    bottom = std::min(bottom, y);
    top = std::max(top, y);
  }
}

std::string Sound_Captions::FloorWord(Vec3 source, Vec3 ears) const {
  const Room* from = RoomAt(source);
  const Room* at = RoomAt(ears);
  if (from && at) {
    if (from == at) return "";
    float fromBottom, fromTop, atBottom, atTop;
    RoomHeights(*from, fromBottom, fromTop);
    RoomHeights(*at, atBottom, atTop);
    // With a source room whose floor is at 3.0 and a listener's ceiling at 3.2, 3.0 >= 2.95 holds
    // and the sound is upstairs despite the overlap.
    if (fromBottom >= atTop - kStoreyTolerance) return "upstairs";
    if (fromTop <= atBottom + kStoreyTolerance) return "downstairs";
    return "";
  }
  // Outside the known rooms there are no storeys to compare, so plain height difference decides.
  const float dy = source.y - ears.y;
  if (dy > _Upstairs_Above) return "upstairs";
  if (dy < -_Downstairs_Below) return "downstairs";
  return "";
}

// Returns the main camera's entity, searching again only when the remembered one is gone, inactive
// or untagged; null if there is none.
Entity* Sound_Captions::Ears() {
  Entity* cam = ears_.Get();
  if (!cam || !cam->ActiveInHierarchy() || !cam->CompareTag("MainCamera")) {
    cam = GetScene().FindWithTag("MainCamera");
    ears_ = cam;
  }
  return cam;
}

// Adds the storey, the room if it differs from the listener's, and the direction, as in
// "[Footsteps, upstairs, kitchen, to the left]". Without ears, or for a blend under 0.5, only the
// caption's text is bracketed.
std::string Sound_Captions::Describe(const Caption& caption, Vec3 position, float spatialBlend) {
  std::string out = "[" + caption.text;
  Entity* ears = Ears();
  // A sound mixed at the listener (a 2D one) comes from nowhere in particular.
  if (ears && spatialBlend >= 0.5f) {
    const Transform& t = ears->GetTransform();
    const Vec3 at = t.Position();
    const std::string floor = FloorWord(position, at);
    if (!floor.empty()) out += ", " + floor;
    const Room* from = RoomAt(position);
    if (from && from != RoomAt(at)) out += ", " + from->name;
    const Vec3 to = position - at;
    // Distance and direction ignore height, which the storey word covers. A sound straight
    // overhead on another floor therefore gets neither a direction nor "close by".
    const float across = std::sqrt(to.x * to.x + to.z * to.z);
    if (across >= _Near_Distance) {
      const Vec3 fwd = t.Forward(), right = t.Right();
      const float ahead = to.x * fwd.x + to.z * fwd.z;
      const float side = to.x * right.x + to.z * right.z;
      // Degrees from straight ahead, positive to the right: side 3 with ahead 0 gives 90, "to the
      // right". atan2 copes with ahead being 0 and keeps front and back apart.
      const float angle = std::atan2(side, ahead) * 57.29578f;
      if (std::abs(angle) <= 45) out += ", ahead";
      else if (std::abs(angle) >= 135) out += ", behind you";
      else out += angle > 0 ? ", to the right" : ", to the left";
    } else if (floor.empty()) {
      out += ", close by";
    }
  }
  return out + "]";
}

// A key matches the whole clip name or a name that continues with an underscore: "Door" fits
// "Door" and "Door_02" but not "Doorbell". The first match wins, so a key such as "Door_Slam" has
// to stand before "Door" in the list.
int Sound_Captions::Find(const std::string& clip) const {
  for (size_t i = 0; i < _Captions.size(); ++i) {
    const std::string& key = _Captions[i].clip;
    if (key.empty()) continue;
    if (clip == key || (clip.size() > key.size() && clip.compare(0, key.size(), key) == 0 && clip[key.size()] == '_'))
      return static_cast<int>(i);
  }
  return -1;
}

// The pointer leads into _Captions, so don't keep it across changes to that list.
const Sound_Captions::Caption* Sound_Captions::CaptionFor(const std::string& clip) const {
  const int i = Find(clip);
  return i < 0 ? nullptr : &_Captions[static_cast<size_t>(i)];
}

void Sound_Captions::OnPlay(const SoundPlay& play) {
  if (!isCaptionsOn || !play.clip || !play.source) return;
  const int caption = Find(play.clip->name);
  if (caption < 0) return;
  if (_Captions[static_cast<size_t>(caption)].placedOnly && play.spatialBlend < 0.5f) return;
  if (!play.oneShot) {
    // Followed while it plays: a loop may start silent and swell later.
    auto it = std::find_if(tracked_.begin(), tracked_.end(),
                           [&](const Tracked& t) { return t.source.Get() == play.source; });
    // There is one entry per source, so a source that starts another clip takes over its old
    // entry.
    if (it == tracked_.end()) it = tracked_.insert(tracked_.end(), Tracked{});
    it->source = play.source;
    it->clip = play.clip->name;
    it->caption = caption;
  }
  // A sound too quiet now gets no line yet, but if it was tracked above, FollowTracked can show it
  // once it swells.
  if (play.volume >= _Audible_Volume) Show(caption, play.source, play.position, play.spatialBlend);
}

void Sound_Captions::Show(int caption, const void* source, Vec3 position, float spatialBlend) {
  std::string text = Describe(_Captions[static_cast<size_t>(caption)], position, spatialBlend);
  // One line per sound: the same source's line (or the same words) is refreshed in place.
  for (Line& l : lines_) {
    // Matching on the words as well lets two sources that would read the same share one line.
    if ((l.caption == caption && l.source == source) || l.text == text) {
      l.text = std::move(text);
      l.caption = caption;
      l.source = source;
      l.age = 0;
      return;
    }
  }
  // Refreshed lines keep their position, so the first is the one that has been listed longest, not
  // the one heard least recently. Fields refuses a _Max_Lines below 1, under which this could
  // erase from an empty list.
  if (static_cast<int>(lines_.size()) >= _Max_Lines) lines_.erase(lines_.begin());
  lines_.push_back(Line{std::move(text), caption, source, 0});
}

// The pointer is good only until lines_ next changes; FollowTracked is done with it before calling
// Show.
Sound_Captions::Line* Sound_Captions::LineOf(int caption, const void* source) {
  for (Line& l : lines_)
    if (l.caption == caption && l.source == source) return &l;
  return nullptr;
}

void Sound_Captions::FollowTracked(float dt) {
  for (size_t i = 0; i < tracked_.size();) {
    Tracked& t = tracked_[i];
    AudioSource* s = t.source.Get();
    if (!s || !s->IsPlaying() || s->Clip().name != t.clip) {
      // i stays put here because the erase moves the next entry into this slot.
      tracked_.erase(tracked_.begin() + static_cast<long>(i));
      continue;
    }
    // Advancing now lets every continue below move on to the next sound.
    ++i;
    if (s->Volume() < _Audible_Volume) continue;
    const float blend = s->SpatialBlend();
    const Vec3 p = s->GetTransform().Position();
    // Far beyond its reach a placed sound is not heard.
    const Entity* ears = Ears();
    if (ears && blend >= 0.5f && Distance(p, ears->GetTransform().Position()) > s->MaxDistance()) continue;
    t.untilDescribed -= dt;
    Line* line = LineOf(t.caption, s);
    // Between descriptions an audible sound only has its line's age reset, which keeps it fully
    // bright. Once it is too quiet or too far away the resets stop, and the line ages and fades
    // like any other. A sound without a line is described at once.
    if (line && t.untilDescribed > 0) {
      line->age = 0;
      continue;
    }
    t.untilDescribed = kDescribeSeconds;
    Show(t.caption, s, p, blend);
  }
}

// With 3 seconds shown and 1 of fading, age 3.25 gives 0.75. A fade of 0 ends the line at once and
// avoids dividing by zero.
float Sound_Captions::LineAlpha(const Line& line) const {
  if (line.age <= _Show_Seconds) return 1;
  if (_Fade_Seconds <= 0) return 0;
  return std::clamp(1 - (line.age - _Show_Seconds) / _Fade_Seconds, 0.0f, 1.0f);
}

void Sound_Captions::Update() {
  if (!isCaptionsOn) {
    if (!lines_.empty() || !tracked_.empty()) {
      lines_.clear();
      tracked_.clear();
    }
    Redraw();
    return;
  }
  // Unscaled time lets lines age while the game's time scale is 0.
  const float dt = GetWorld().GetTime().UnscaledDeltaTime();
  for (Line& l : lines_) l.age += dt;
  // Must come after the ageing and before the removal, so that a sound still heard has its line
  // renewed rather than dropped.
  FollowTracked(dt);
  lines_.erase(std::remove_if(lines_.begin(), lines_.end(), [this](const Line& l) { return LineAlpha(l) <= 0; }),
               lines_.end());
  // Paused, the panel is over the lower screen: the lines wait (and age) out of sight.
  hidden_ = GetWorld().GetTime().TimeScale() == 0.0f;
  Redraw();
}

void Sound_Captions::Redraw() {
  text_.clear();
  float brightest = 0;
  for (const Line& l : lines_) {
    if (hidden_) break;
    // An alpha of 0.7 becomes 22.4 steps, rounded to 22, or 0.6875; the tag then carries 175,
    // written as af.
    const float a = std::round(LineAlpha(l) * kAlphaSteps) / kAlphaSteps;
    brightest = std::max(brightest, a);
    char tag[24];
    std::snprintf(tag, sizeof tag, "<color=#ffffff%02x>", static_cast<int>(std::lround(a * 255)));
    if (!text_.empty()) text_ += '\n';
    text_ += tag;
    text_ += l.text;
    text_ += "</color>";
  }
  // Each line's alpha is part of the text, so equal text also means an unchanged backing, and all
  // the work below can be skipped.
  if (text_ == drawn_ && _Font_Size == drawnFontSize_) return;
  drawn_ = text_;
  drawnFontSize_ = _Font_Size;
  if (TextLabel* label = _Caption_Text.Get()) {
    label->SetText(drawn_);
    label->SetFontSize(_Font_Size);
  }
  if (Image* back = _Caption_Back.Get()) {
    Color c = back->GetColor();
    // The backing follows the brightest line, so it fades out only with the last one.
    c.a = brightest * kBackAlpha;
    back->SetColor(c);
    if (auto* rect = back->GetEntity().GetComponent<RectTransform>()) {
      const Vec2 size = rect->SizeDelta();
      const float lineHeight = static_cast<float>(_Font_Size) * 1.2f;
      const size_t shown = hidden_ ? 0 : lines_.size();
      // Two lines at size 24 take 2 * 28.8 + 14 = 71.6. With nothing shown the height is 0, so the
      // margin of 14 doesn't linger.
      rect->SetSizeDelta(Vec2{size.x, shown == 0 ? 0.0f : shown * lineHeight + 14});
    }
  }
}

}  // namespace Com::Vostrane::Comfort
