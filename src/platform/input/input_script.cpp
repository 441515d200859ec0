/*
 * Turns input-script text into per-frame input and writes frames back as the same kind of text.
 * Parse reads line by line into a map of frames and a list of spans, and holds finger events back
 * until the whole text is read, because they can only be checked in frame order. FrameAt then
 * joins a frame's stored input with the spans that cover it. Errors travel as LoadError, gain
 * their label and line number on the way out, and end in Parse as a false result with the script
 * emptied. AppendHeader and AppendFrame keep no state and produce lines that Parse accepts.
 */
#include "platform/input/input_script.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/json_text.h"
#include "platform/core/load_error.h"

namespace Platform {

using Json = nlohmann::json;
using OJson = nlohmann::ordered_json;

namespace {

// Inside one line the place is added where the line is known.
[[noreturn]] void Fail(const std::string& message) { throw LoadError(message); }

// Frames and lengths stay far below overflow when added: frame + for fits easily.
constexpr int64_t kMaxFrame = std::numeric_limits<int32_t>::max();
// Screen sizes the renderer can make.
constexpr int64_t kMaxScreen = 8192;

Vec2 ReadVec2(const Json& j, const char* what) {
  Vec2 v;
  if (!j.is_array() || j.size() != 2 || !JsonText::ToFloat(j[0], v.x) || !JsonText::ToFloat(j[1], v.y))
    Fail(std::string("\"") + what + "\" takes two numbers [x, y] within float range");
  return v;
}

// The integer test comes first, so a value written as 3.0 is refused although it is whole. The
// limits are inclusive and also appear in the message.
int64_t ReadInt(const Json& j, const char* what, int64_t lo, int64_t hi) {
  int64_t n = 0;
  if (!j.is_number_integer() || !JsonText::ToInt(j, lo, hi, n))
    Fail(std::string("\"") + what + "\" takes " + JsonText::RangeText(lo, hi));
  return n;
}

float ReadFloat(const Json& j, const std::string& what) {
  float f = 0;
  if (!JsonText::ToFloat(j, f)) Fail(what + " takes a number within float range");
  return f;
}

// Both numbers are checked before either output is written, so a bad height does not leave a new
// width beside an old height.
void ReadScreen(const Json& j, int& w, int& h) {
  if (!j.is_array() || j.size() != 2) Fail("\"screen\" takes two numbers [width, height]");
  int64_t a = 0, b = 0;
  if (!JsonText::ToInt(j[0], 1, kMaxScreen, a) || !JsonText::ToInt(j[1], 1, kMaxScreen, b))
    Fail("\"screen\" takes a width and height, each " + JsonText::RangeText(1, kMaxScreen));
  w = static_cast<int>(a);
  h = static_cast<int>(b);
}

// Accepts one name or a list of names, and an empty list gives no keys. Key::None is what the
// lookup gives for an unknown name, so it can't be pressed from a script.
std::vector<Key> ReadKeys(const Json& j, const char* what) {
  std::vector<Key> keys;
  auto one = [&](const Json& k) {
    if (!k.is_string()) Fail(std::string("\"") + what + "\" takes key names");
    Key key = KeyFromName(k.get<std::string>());
    if (key == Key::None) Fail("unknown key \"" + k.get<std::string>() + "\"");
    keys.push_back(key);
  };
  if (j.is_array()) {
    for (auto& k : j) one(k);
  } else {
    one(j);
  }
  return keys;
}

std::vector<int> ReadButtons(const Json& j, const char* what) {
  std::vector<int> buttons;
  auto one = [&](const Json& b) {
    if (!b.is_string()) Fail(std::string("\"") + what + "\" takes controller button names");
    int button = PadButtonFromName(b.get<std::string>());
    // Unknown is below 0 here, not 0 as a falsy test would have it, because 0 is the index of
    // button A.
    if (button < 0) Fail("unknown controller button \"" + b.get<std::string>() + "\"");
    buttons.push_back(button);
  };
  if (j.is_array()) {
    for (auto& b : j) one(b);
  } else {
    one(j);
  }
  return buttons;
}

// A finger event waiting for the check after the last line. Lines may name frames in any order, so
// `order` keeps the written order for events of the same frame, and `line` lets a late error still
// point at its source.
struct PendingTouch {
  long long frame;
  size_t order;
  int line;
  TouchEvent event;
  bool checkOnly = false;  // a drag span's end: checked, not applied
};

}  // namespace

// Works in two passes: the first reads each line by itself, the second sorts the finger events and
// follows each finger from begin to lift. Old contents are dropped at the start, while the names
// from SetKnownAxes stay, so those must be set before this call to have an effect. A refusal in
// either pass leaves no frames, no spans and length 0.
bool InputScript::Parse(const std::string& text, const std::string& label, std::string& error) {
  frames_.clear();
  spans_.clear();
  length_ = 0;
  header_ = {};
  errorPlace_ = {};
  std::vector<PendingTouch> touches;
  // For errors found after the line loop, where the handler that adds the line number no longer
  // applies. The message must therefore already carry its own label and line.
  auto FailAt = [&](int line, const std::string& message) {
    throw LoadError(message, LoadPlace{label, line, 0, 0, ""});
  };
  std::istringstream in(text);
  std::string line;
  int lineNo = 0;
  bool sawContent = false;
  size_t order = 0;
  long long lastLineEnd = 0;
  try {
    while (std::getline(in, line)) {
      ++lineNo;
      // Counting \r as blank lets files with Windows line ends work: getline leaves the \r, and an
      // otherwise empty line must not reach the JSON parser.
      size_t start = line.find_first_not_of(" \t\r");
      if (start == std::string::npos || line[start] == '#' || line.compare(start, 2, "//") == 0) continue;
      try {
        Json j;
        try {
          j = JsonText::Parse(line, "column");
        } catch (const LoadError& e) {
          // Rethrown through Fail so that the handler around this line puts the script's label and
          // line number in front.
          Fail(std::string("each line must be one JSON object: ") + e.what());
        }
        if (!j.is_object()) Fail("each line must be one JSON object");
        if (j.contains("inputScript")) {
          // The flag is set by the header as well as by input lines, so a second header is refused
          // too. Comments and blank lines before the header don't count.
          if (sawContent) Fail("the \"inputScript\" header must come first");
          for (auto& [key, v] : j.items()) {
            if (key == "inputScript") {
              if (!v.is_number_integer() || v.get<int64_t>() != 1) Fail("only inputScript version 1 is known");
            } else if (key == "screen") {
              ReadScreen(v, header_.screenWidth, header_.screenHeight);
            } else if (key == "mobile") {
              if (!v.is_boolean()) Fail("\"mobile\" takes true or false");
              header_.mobile = v.get<bool>();
            } else if (key == "seed") {
              // The unsigned test refuses negative numbers and fractions but lets through the full
              // 64-bit range, which a signed read would cut in half.
              if (!v.is_number_unsigned()) Fail("\"seed\" takes a whole number from 0");
              header_.seed = v.get<uint64_t>();
            } else {
              Fail("unknown header key \"" + key + "\"");
            }
          }
          sawContent = true;
          continue;
        }
        sawContent = true;
        auto fr = j.find("frame");
        if (fr == j.end()) Fail("every line needs \"frame\": " + JsonText::RangeText(0, kMaxFrame));
        // "frame" and "for" are read before the loop over the keys because the other keys need
        // both, and this JSON type iterates in sorted order, so "down" would come up before
        // "frame".
        const long long frame = ReadInt(*fr, "frame", 0, kMaxFrame);
        long long count = 1;
        if (auto f = j.find("for"); f != j.end()) count = ReadInt(*f, "for", 1, kMaxFrame);
        // A line that only names a frame still makes the run last that long.
        lastLineEnd = std::max(lastLineEnd, frame + count);
        // Creates the frame on first use; lines naming the same frame therefore add to one entry.
        // The offset is counted from this line's frame, so at(count) is the first frame after the
        // line's stretch.
        auto at = [&](long long n) -> InputFrame& { return frames_[frame + n]; };
        // The end is exclusive: frame 10 with "for" 5 gives [10, 15), so frame 14 is the last one
        // to receive the value.
        auto addSpan = [&](Span::Kind kind, Vec2 value, const std::string& axis, int finger) {
          Span sp;
          sp.begin = frame;
          sp.end = frame + count;
          sp.kind = kind;
          sp.value = value;
          sp.axis = axis;
          sp.finger = finger;
          spans_.push_back(std::move(sp));
        };
        for (auto& [key, v] : j.items()) {
          if (key == "frame" || key == "for") continue;
          if (key == "down") {
            for (Key k : ReadKeys(v, "down")) at(0).down.set(static_cast<size_t>(k));
          } else if (key == "up") {
            for (Key k : ReadKeys(v, "up")) at(0).up.set(static_cast<size_t>(k));
          } else if (key == "hold") {
            // Becomes a press and a release rather than a span, since InputState keeps a key held
            // between the two. Frame 10 with "for" 5 presses in 10 and releases in 15, so the key
            // is held in frames 10 to 14 and the script is 16 frames long.
            for (Key k : ReadKeys(v, "hold")) {
              at(0).down.set(static_cast<size_t>(k));
              at(count).up.set(static_cast<size_t>(k));
            }
          } else if (key == "padDown") {
            for (int b : ReadButtons(v, "padDown")) at(0).padDown.set(static_cast<size_t>(b));
          } else if (key == "padUp") {
            for (int b : ReadButtons(v, "padUp")) at(0).padUp.set(static_cast<size_t>(b));
          } else if (key == "padHold") {
            for (int b : ReadButtons(v, "padHold")) {
              at(0).padDown.set(static_cast<size_t>(b));
              at(count).padUp.set(static_cast<size_t>(b));
            }
          } else if (key == "focusLost") {
            if (!v.is_boolean()) Fail("\"focusLost\" takes true");
            at(0).focusLost = v.get<bool>();
          } else if (key == "mouse") {
            Vec2 p = ReadVec2(v, "mouse");
            at(0).hasMousePosition = true;
            at(0).mousePosition = p;
          } else if (key == "mouseDelta" || key == "mouseMove") {
            // The value applies to each frame and is not divided over them: [2, 0] with "for" 5
            // moves 10 in total. Movements landing in the same frame add up, whereas a second
            // "mouse" position replaces the first.
            Vec2 d = ReadVec2(v, key.c_str());
            bool delta = key == "mouseDelta";
            if (count == 1) (delta ? at(0).mouseDelta : at(0).mouseMoveBy) += d;
            else addSpan(delta ? Span::Kind::MouseDelta : Span::Kind::MouseMove, d, "", 0);
          } else if (key == "pad") {
            if (!v.is_object()) Fail("\"pad\" takes {\"LeftX\": value, ...}");
            for (auto& [axis, value] : v.items()) {
              int a = PadAxisFromName(axis);
              if (a < 0) Fail("unknown controller axis \"" + axis + "\"");
              // No span is needed for "for" over 1, because InputState keeps a stick's value until
              // a later frame sets it again. Letting go of a stick therefore takes a line of its
              // own with 0.
              at(0).SetPad(a, ReadFloat(value, "controller axis \"" + axis + "\""));
            }
          } else if (key == "axis") {
            if (!v.is_object()) Fail("\"axis\" takes {\"Horizontal\": value, ...}");
            for (auto& [axis, value] : v.items()) {
              // Checked only when names were given; without them a misspelled axis passes.
              if (knownAxes_ && !knownAxes_->count(axis)) Fail("unknown axis \"" + axis + "\"");
              float f = ReadFloat(value, "axis \"" + axis + "\"");
              // An override counts for its own frame only, unlike a stick value, so a longer one
              // has to become a span. The span carries the number in the x of its Vec2.
              if (count == 1) at(0).axisOverrides.emplace_back(axis, f);
              else addSpan(Span::Kind::Axis, {f, 0}, axis, 0);
            }
          } else if (key == "touch" || key == "touches") {
            // Both spellings end up as one list of pointers into `j`, which lives until this line
            // is done.
            std::vector<const Json*> list;
            if (key == "touch") {
              list.push_back(&v);
            } else {
              if (!v.is_array()) Fail("\"touches\" takes a list of touch objects");
              for (auto& t : v) list.push_back(&t);
            }
            for (const Json* t : list) {
              if (!t->is_object()) Fail("a touch is an object {\"id\": N, \"began\": [x, y]}");
              auto id = t->find("id");
              if (id == t->end()) Fail("a touch needs \"id\": a finger number from 0");
              int finger = static_cast<int>(ReadInt(*id, "id", 0, std::numeric_limits<int32_t>::max()));
              int actions = 0;
              for (auto& [tk, tv] : t->items()) {
                if (tk == "id") continue;
                // Each key besides "id" counts as an action, so the check after the loop refuses
                // both a touch with nothing to do and one with two actions. Events already queued
                // by then don't matter, as the error discards them.
                ++actions;
                TouchEvent e;
                e.fingerId = finger;
                if (tk == "began" || tk == "moved") {
                  e.kind = tk == "began" ? TouchEvent::Kind::Began : TouchEvent::Kind::MoveTo;
                  e.value = ReadVec2(tv, tk.c_str());
                  e.hasValue = true;
                  touches.push_back({frame, order++, lineNo, e});
                } else if (tk == "drag") {
                  e.kind = TouchEvent::Kind::MoveBy;
                  e.value = ReadVec2(tv, "drag");
                  e.hasValue = true;
                  if (count == 1) {
                    touches.push_back({frame, order++, lineNo, e});
                  } else {
                    // Checked at both ends; applied each frame from the span.
                    touches.push_back({frame, order++, lineNo, e, true});
                    // The last frame covered, not the one after: frame 10 with "for" 5 is checked
                    // at 10 and 14. A finger that lifts in 12 and stays up makes the check at 14
                    // fail, where the drag would otherwise have been dropped without a word.
                    touches.push_back({frame + count - 1, order++, lineNo, e, true});
                    addSpan(Span::Kind::Drag, e.value, "", finger);
                  }
                } else if (tk == "ended" || tk == "canceled") {
                  e.kind = tk == "ended" ? TouchEvent::Kind::Ended : TouchEvent::Kind::Canceled;
                  // Only `true` means lifting in place. Anything else, `false` included, goes to
                  // ReadVec2 and must be a position.
                  if (!tv.is_boolean() || !tv.get<bool>()) {
                    e.value = ReadVec2(tv, tk.c_str());
                    e.hasValue = true;
                  }
                  touches.push_back({frame, order++, lineNo, e});
                } else {
                  Fail("unknown touch key \"" + tk + "\" (began, moved, drag, ended, canceled)");
                }
              }
              if (actions != 1) Fail("a touch object takes exactly one of began, moved, drag, ended, canceled");
            }
          } else if (key == "screen") {
            int w = 0, h = 0;
            ReadScreen(v, w, h);
            at(0).hasScreenSize = true;
            at(0).screenWidth = w;
            at(0).screenHeight = h;
          } else if (key == "quit") {
            if (!v.is_boolean()) Fail("\"quit\" takes true");
            at(0).quit = v.get<bool>();
          } else if (key == "dt") {
            float dt = 0;
            // 0 is refused because a deltaTime of 0 stands for "not known" in InputFrame.
            if (!JsonText::ToFloat(v, dt) || !(dt > 0) || dt > 3600)
              Fail("\"dt\" takes a positive number of seconds, at most 3600");
            at(0).deltaTime = dt;
          } else {
            Fail("unknown key \"" + key + "\"");
          }
        }
      } catch (const LoadError& e) {
        // Here the bare message gets its "label:line: " prefix, and the same place goes along in
        // parts for ErrorPlace.
        throw LoadError(label + ":" + std::to_string(lineNo) + ": " + e.what(), LoadPlace{label, lineNo, 0, 0, ""});
      }
    }
    // Fingers must begin before they move or lift, and a finger id is free again only in the
    // frame after it lifted.
    std::stable_sort(touches.begin(), touches.end(), [](const PendingTouch& a, const PendingTouch& b) {
      return a.frame != b.frame ? a.frame < b.frame : a.order < b.order;
    });
    std::map<int, long long> down;  // finger -> frame it lifted, or -1 while down
    for (const PendingTouch& p : touches) {
      auto it = down.find(p.event.fingerId);
      // A recorded lift frame is 0 or more, so a negative entry can only mean the finger is down.
      bool isDown = it != down.end() && it->second < 0;
      bool liftedNow = it != down.end() && it->second == p.frame;
      std::string where = label + ":" + std::to_string(p.line) + ": finger " + std::to_string(p.event.fingerId);
      if (p.event.kind == TouchEvent::Kind::Began) {
        if (isDown) FailAt(p.line, where + " is already down at frame " + std::to_string(p.frame));
        // InputState keeps one touch per finger id, so a begin in the lift's frame would overwrite
        // the lift and the game would not see it. Lifted in frame 7, the finger may begin again
        // from frame 8.
        if (liftedNow) FailAt(p.line, where + " lifts and begins again in frame " + std::to_string(p.frame));
        down[p.event.fingerId] = -1;
      } else {
        if (!isDown) FailAt(p.line, where + " is not down at frame " + std::to_string(p.frame));
        if (p.event.kind == TouchEvent::Kind::Ended || p.event.kind == TouchEvent::Kind::Canceled)
          down[p.event.fingerId] = p.frame;
      }
      // Added in sorted order, so a frame's list has its events as the script wrote them, even
      // when several lines feed the same frame.
      if (!p.checkOnly) frames_[p.frame].touches.push_back(p.event);
    }
    // The map is ordered, so its last entry is the latest frame with stored input. This covers a
    // "hold" release, which lies one frame beyond the end of its own line.
    length_ = frames_.empty() ? 0 : frames_.rbegin()->first + 1;
    for (const Span& sp : spans_) length_ = std::max(length_, sp.end);
    length_ = std::max(length_, lastLineEnd);
  } catch (const LoadError& e) {
    error = e.what();
    errorPlace_ = e.Place();
    frames_.clear();
    spans_.clear();
    length_ = 0;
    return false;
  }
  return true;
}

// The path also serves as the label in error messages. When the file can't be read, Parse does not
// run and whatever was loaded before stays.
bool InputScript::LoadFile(const std::string& path, std::string& error) {
  auto text = JsonText::ReadFile(path);
  if (!text) {
    error = path + ": cannot be read";
    return false;
  }
  return Parse(*text, path, error);
}

// Starts from a copy of the stored frame, or from a cleared one so that nothing of the caller's
// previous frame lingers, then adds each span covering the frame. The stored frames are not
// changed, so frames can be asked for in any order and more than once.
bool InputScript::FrameAt(long long frame, InputFrame& out) const {
  auto it = frames_.find(frame);
  bool any = it != frames_.end();
  if (any) out = it->second;
  else out.Clear();
  for (const Span& sp : spans_) {
    if (frame < sp.begin || frame >= sp.end) continue;
    any = true;
    switch (sp.kind) {
      case Span::Kind::MouseDelta: out.mouseDelta += sp.value; break;
      case Span::Kind::MouseMove: out.mouseMoveBy += sp.value; break;
      case Span::Kind::Axis: out.axisOverrides.emplace_back(sp.axis, sp.value.x); break;
      // Comes after the frame's own events, so a finger that begins in the drag's first frame is
      // already down when the offset arrives.
      case Span::Kind::Drag: out.touches.push_back({sp.finger, TouchEvent::Kind::MoveBy, sp.value, true}); break;
    }
  }
  return any;
}

namespace {

OJson Keys(const KeySet& set) {
  OJson a = OJson::array();
  // Starts at 1 while Buttons starts at 0: index 0 is a real button there, but is not written as a
  // key here.
  for (int i = 1; i < kKeyCount; ++i)
    if (set[static_cast<size_t>(i)]) a.push_back(KeyName(static_cast<Key>(i)));
  return a;
}

OJson Buttons(const PadButtonSet& set) {
  OJson a = OJson::array();
  for (int i = 0; i < kPadButtonCount; ++i)
    if (set[static_cast<size_t>(i)]) a.push_back(PadButtonName(i));
  return a;
}

OJson Pair(Vec2 v) { return OJson::array({v.x, v.y}); }

}  // namespace

// Adds to `out` without clearing it; the header must be the first line written, as Parse refuses
// it after any input.
void InputScript::AppendHeader(std::string& out, const InputScriptHeader& header) {
  OJson j = OJson::object();
  j["inputScript"] = 1;
  if (header.screenWidth > 0) j["screen"] = OJson::array({header.screenWidth, header.screenHeight});
  // These test whether a value was given, not the value itself, so `false` and a seed of 0 are
  // written too.
  if (header.mobile) j["mobile"] = *header.mobile;
  if (header.seed) j["seed"] = *header.seed;
  out += j.dump();
  out += '\n';
}

// Writes one line without "for", so a span that FrameAt unfolded is recorded frame by frame. A
// frame with no input still gives a line with its number, which keeps the length of the run.
void InputScript::AppendFrame(std::string& out, long long frame, const InputFrame& f) {
  // Keys in a fixed order, the frame first, so files read alike and diff well.
  OJson j = OJson::object();
  j["frame"] = frame;
  if (f.deltaTime > 0) j["dt"] = f.deltaTime;
  if (f.down.any()) j["down"] = Keys(f.down);
  if (f.up.any()) j["up"] = Keys(f.up);
  if (f.hasMousePosition) j["mouse"] = Pair(f.mousePosition);
  if (f.mouseDelta != Vec2{}) j["mouseDelta"] = Pair(f.mouseDelta);
  if (f.mouseMoveBy != Vec2{}) j["mouseMove"] = Pair(f.mouseMoveBy);
  // Goes by the set bits, not by the values: a stick returning to 0 has to be written, or the
  // replay would keep it pushed.
  if (f.padSet) {
    OJson p = OJson::object();
    for (int i = 0; i < kPadAxisCount; ++i)
      if (f.padSet & (1u << i)) p[PadAxisName(i)] = f.pad[static_cast<size_t>(i)];
    j["pad"] = p;
  }
  if (f.padDown.any()) j["padDown"] = Buttons(f.padDown);
  if (f.padUp.any()) j["padUp"] = Buttons(f.padUp);
  if (!f.axisOverrides.empty()) {
    OJson a = OJson::object();
    // An object holds a name once, so if an axis was overridden twice the last value is the one
    // kept.
    for (auto& [name, v] : f.axisOverrides) a[name] = v;
    j["axis"] = a;
  }
  if (!f.touches.empty()) {
    // A list keeps the events in order, which matters when one finger begins and moves within the
    // same frame.
    OJson list = OJson::array();
    for (const TouchEvent& e : f.touches) {
      OJson t = OJson::object();
      t["id"] = e.fingerId;
      switch (e.kind) {
        case TouchEvent::Kind::Began: t["began"] = Pair(e.value); break;
        case TouchEvent::Kind::MoveTo: t["moved"] = Pair(e.value); break;
        case TouchEvent::Kind::MoveBy: t["drag"] = Pair(e.value); break;
        case TouchEvent::Kind::Ended: t["ended"] = e.hasValue ? Pair(e.value) : OJson(true); break;
        case TouchEvent::Kind::Canceled: t["canceled"] = e.hasValue ? Pair(e.value) : OJson(true); break;
      }
      list.push_back(t);
    }
    j["touches"] = list;
  }
  if (f.hasScreenSize) j["screen"] = OJson::array({f.screenWidth, f.screenHeight});
  if (f.quit) j["quit"] = true;
  if (f.focusLost) j["focusLost"] = true;
  // dump without an indent stays on one line and escapes line breaks inside strings, as Parse
  // needs with its one object per line.
  out += j.dump();
  out += '\n';
}

}  // namespace Platform
