/*
 * Turns JSON text into immutable controllers and timelines, and samples their keys at a given
 * time. A load looks in the AssetDatabase first; on a miss it reads the file, parses it through a
 * Reader that checks every key and value, and stores the result with the files it depends on.
 * Names are resolved to indices while parsing, so parameters, clips and states have to be read
 * before the transitions that refer to them. Bad content throws LoadError, so a half-built asset
 * is never returned or stored. Sampling relies on the ascending key order that the Reader
 * enforces.
 */
#include "platform/animation/animation_data.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "platform/core/asset_database.h"
#include "platform/core/json_text.h"

#include "platform/core/load_error.h"
#include "platform/core/scene_file.h"

namespace Platform {

// Linear search whose result is the index that TransitionCondition stores; -1 means no such name,
// which ParseController turns into an error.
int AnimatorController::FindParameter(const std::string& name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// Also serves as the duplicate test in ParseController, which calls it for each new state before
// adding that state to the list.
int AnimatorController::FindState(const std::string& name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace AnimationData {

using Json = nlohmann::json;

namespace {

std::string ReadText(const std::string& path, bool& ok) {
  // An empty file and an unreadable one both give an empty string, so callers must look at ok to
  // tell them apart.
  auto text = JsonText::ReadFile(path);
  ok = text.has_value();
  return text ? *text : std::string();
}

Json Parse(const std::string& text, const std::string& label) { return JsonText::Parse(text, label); }

// Walks one document and reports bad content as "label: where: message".
class Reader {
 public:
  explicit Reader(std::string label) : label_(std::move(label)) {}

  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    // An empty where stands for the document root and drops the middle part: "label: expected an
    // object" instead of "label: states[0]: expected an object".
    throw LoadError(label_ + ": " + (where.empty() ? "" : where + ": ") + what);
  }

  // Rejects misspelled keys, which would otherwise be ignored and silently leave a default in
  // place. It does not demand that any key be present; required ones are checked by the caller.
  void Keys(const Json& j, const std::string& where, std::initializer_list<const char*> allowed) const {
    if (!j.is_object()) Fail(where, "expected an object");
    for (auto& [key, v] : j.items()) {
      bool ok = false;
      for (const char* a : allowed) ok = ok || key == a;
      if (!ok) Fail(Join(where, key), "unknown key");
    }
  }

  // Builds the dotted location used in messages: "clips.Walk" and "length" give
  // "clips.Walk.length", while at the root the key stands alone.
  static std::string Join(const std::string& where, const std::string& key) {
    return where.empty() ? key : where + "." + key;
  }

  float Number(const Json& j, const std::string& where) const {
    float f = 0;
    if (!j.is_number()) Fail(where, "expected a number");
    // A JSON number can be larger than a float holds: 1e39 passes the type check above and is
    // refused here.
    if (!JsonText::ToFloat(j, f)) Fail(where, "expected a number within float range (about 3.4e38)");
    return f;
  }
  // The default applies only when the key is absent. A key that is present with the wrong type,
  // null included, is an error.
  float NumberOr(const Json& obj, const char* key, const std::string& where, float def) const {
    auto it = obj.find(key);
    return it == obj.end() ? def : Number(*it, Join(where, key));
  }
  bool BoolOr(const Json& obj, const char* key, const std::string& where, bool def) const {
    auto it = obj.find(key);
    if (it == obj.end()) return def;
    if (!it->is_boolean()) Fail(Join(where, key), "expected a bool");
    return it->get<bool>();
  }
  std::string String(const Json& j, const std::string& where) const {
    if (!j.is_string()) Fail(where, "expected a string");
    return j.get<std::string>();
  }
  std::string StringOr(const Json& obj, const char* key, const std::string& where, const std::string& def) const {
    auto it = obj.find(key);
    return it == obj.end() ? def : String(*it, Join(where, key));
  }
  // All three components report the location of the whole vector, so a message does not say which
  // one was bad.
  Vec3 Vector(const Json& j, const std::string& where) const {
    if (!j.is_array() || j.size() != 3) Fail(where, "expected a list of 3 numbers");
    return {Number(j[0], where), Number(j[1], where), Number(j[2], where)};
  }
  // [[time, [x, y, z]], ...] in ascending time.
  std::vector<Vec3Key> Keys3(const Json& j, const std::string& where) const {
    if (!j.is_array()) Fail(where, "expected a list of [time, [x, y, z]] keys");
    std::vector<Vec3Key> out;
    for (size_t i = 0; i < j.size(); ++i) {
      std::string at = where + "[" + std::to_string(i) + "]";
      const Json& k = j[i];
      if (!k.is_array() || k.size() != 2) Fail(at, "expected a key [time, [x, y, z]]");
      Vec3Key key{Number(k[0], at), Vector(k[1], at)};
      if (key.time < 0) Fail(at, "a key time cannot be negative");
      // Equal times are allowed and make a jump: with keys at 0, 1 and 1, the value heads for the
      // second key until just before time 1 and is the third from then on.
      if (!out.empty() && key.time < out.back().time) Fail(at, "keys must be in ascending time");
      out.push_back(key);
    }
    return out;
  }

 private:
  std::string label_;
};

// The last key is also the latest because Keys3 enforces the order. Zero for no keys is harmless
// in a maximum, since key times are never negative.
float LastKeyTime(const std::vector<Vec3Key>& keys) { return keys.empty() ? 0.0f : keys.back().time; }

// Reads one clip object, either inline in a controller or as a whole clip file, where an empty
// where makes locations start at the root. The name comes from the caller because the object
// itself holds none.
AnimationClip ReadClip(const Reader& r, const Json& j, const std::string& where, const std::string& name) {
  r.Keys(j, where, {"length", "loop", "curves", "events"});
  AnimationClip clip;
  clip.name = name;
  clip.loop = r.BoolOr(j, "loop", where, false);
  // Latest time seen in any curve or event; it becomes the length when the file gives none.
  float last = 0;
  if (auto c = j.find("curves"); c != j.end()) {
    if (!c->is_array()) r.Fail(Reader::Join(where, "curves"), "expected a list");
    for (size_t i = 0; i < c->size(); ++i) {
      std::string at = Reader::Join(where, "curves") + "[" + std::to_string(i) + "]";
      const Json& cj = (*c)[i];
      r.Keys(cj, at, {"path", "position", "rotation", "scale"});
      TransformCurve curve;
      curve.path = r.StringOr(cj, "path", at, "");
      if (cj.contains("position")) curve.position = r.Keys3(cj["position"], Reader::Join(at, "position"));
      if (cj.contains("rotation")) curve.rotation = r.Keys3(cj["rotation"], Reader::Join(at, "rotation"));
      if (cj.contains("scale")) curve.scale = r.Keys3(cj["scale"], Reader::Join(at, "scale"));
      // The times are taken before the curve is moved into the list, as its key lists must not be
      // read after that.
      last = std::max({last, LastKeyTime(curve.position), LastKeyTime(curve.rotation), LastKeyTime(curve.scale)});
      clip.curves.push_back(std::move(curve));
    }
  }
  if (auto e = j.find("events"); e != j.end()) {
    if (!e->is_array()) r.Fail(Reader::Join(where, "events"), "expected a list");
    for (size_t i = 0; i < e->size(); ++i) {
      std::string at = Reader::Join(where, "events") + "[" + std::to_string(i) + "]";
      const Json& ej = (*e)[i];
      r.Keys(ej, at, {"time", "function", "floatArg", "target"});
      ClipEvent ev;
      if (!ej.contains("time")) r.Fail(at, "an event needs a \"time\"");
      if (!ej.contains("function")) r.Fail(at, "an event needs a \"function\"");
      ev.time = r.Number(ej["time"], Reader::Join(at, "time"));
      if (ev.time < 0) r.Fail(Reader::Join(at, "time"), "an event time cannot be negative");
      ev.function = r.String(ej["function"], Reader::Join(at, "function"));
      ev.floatArg = r.NumberOr(ej, "floatArg", at, 0);
      ev.targetType = r.StringOr(ej, "target", at, "");
      // "Type.Operation" names the script type inline.
      if (auto dot = ev.function.find('.'); dot != std::string::npos && ev.targetType.empty()) {
        // The type has to be cut out before function is overwritten. The split is at the first
        // dot, so "A.B.C" gives target "A" and operation "B.C"; with an explicit "target" the
        // function keeps its dot.
        ev.targetType = ev.function.substr(0, dot);
        ev.function = ev.function.substr(dot + 1);
      }
      // Checked after the split so that "Type.", which leaves nothing behind the dot, is refused
      // as well as an empty string.
      if (ev.function.empty()) r.Fail(Reader::Join(at, "function"), "an event needs an operation name");
      last = std::max(last, ev.time);
      clip.events.push_back(std::move(ev));
    }
    // Events may be listed in any order in the file. The stable sort keeps file order among events
    // that share a time.
    std::stable_sort(clip.events.begin(), clip.events.end(),
                     [](const ClipEvent& a, const ClipEvent& b) { return a.time < b.time; });
  }
  // With curves ending at 0.5 and an event at 0.8, a clip without "length" lasts 0.8. A given
  // length wins, even if it is shorter than the curves.
  clip.length = r.NumberOr(j, "length", where, last);
  if (clip.length < 0) r.Fail(Reader::Join(where, "length"), "a clip length cannot be negative");
  // Only a given length can trip this, since the default already covers the latest event. The
  // small tolerance accepts an event placed right at the end.
  for (auto& ev : clip.events)
    if (ev.time > clip.length + 1e-6f)
      r.Fail(where, "event \"" + ev.function + "\" at " + FormatShortest(ev.time) + " s lies after the clip's end (" +
                        FormatShortest(clip.length) + " s)");
  return clip;
}

// The what text only names the kind of file for the message, for example "clip" or "timeline".
std::string ReadOrThrow(const std::string& path, const std::string& what) {
  bool ok = false;
  std::string text = ReadText(path, ok);
  if (!ok) throw LoadError(path + ": cannot be read (missing " + what + " file?)");
  return text;
}

// The parsed asset of `path`, kept in the database with the files it was read from.
template <class T, class ParseFn>
std::shared_ptr<const T> LoadCached(AssetDatabase& assets, const std::string& path, const std::string& what,
                                    ParseFn parse) {
  using Held = std::shared_ptr<const T>;
  // A hit skips both reading and parsing and hands out the same shared object, which is why assets
  // are held as pointers to const.
  if (const Held* held = assets.Find<Held>(path)) return *held;
  // The list starts with the asset's own file; parse may append others whose change must also make
  // the asset stale.
  std::vector<std::string> files{path};
  Held value = parse(ReadOrThrow(path, what), path, files);
  // Storing comes last, so an exception from reading or parsing leaves no entry behind. The
  // database gets its own copy of the shared pointer, and the asset stays alive while either
  // holder keeps it.
  assets.Store(path, std::make_unique<Held>(value), files);
  return value;
}

// Clip files are not cached on their own: each controller that names one parses it again and owns
// the resulting clip.
AnimationClip LoadClipFile(const std::string& assetsRoot, const std::string& name) {
  const std::string path = ClipPath(assetsRoot, name);
  Json doc = Parse(ReadOrThrow(path, "clip"), path);
  Reader r(path);
  return ReadClip(r, doc, "", name);
}

}  // namespace

std::string ControllerPath(const std::string& root, const std::string& name) {
  return root + "/animations/" + name + ".controller.json";
}
std::string ClipPath(const std::string& root, const std::string& name) { return root + "/animations/" + name + ".clip.json"; }
std::string TimelinePath(const std::string& root, const std::string& name) {
  return root + "/animations/" + name + ".timeline.json";
}
std::string ParticlePath(const std::string& root, const std::string& name) {
  return root + "/particles/" + name + ".particle.json";
}
// Tests by opening the file for reading, so a file that exists but cannot be opened counts as
// absent. The stream closes again at the end of the statement.
bool FileExists(const std::string& path) { return static_cast<bool>(std::ifstream(path)); }

// Builds a controller in dependency order: parameters, clips, states, default state, then
// transitions. The label is used in messages and kept as the controller's path; assetsRoot is
// needed only to find clips that are not inline.
std::shared_ptr<const AnimatorController> ParseController(const std::string& text, const std::string& label,
                                                          const std::string& assetsRoot) {
  Json doc = Parse(text, label);
  Reader r(label);
  r.Keys(doc, "", {"parameters", "clips", "states", "transitions", "defaultState"});
  auto c = std::make_shared<AnimatorController>();
  c->path = label;
  if (auto p = doc.find("parameters"); p != doc.end()) {
    if (!p->is_object()) r.Fail("parameters", "expected an object of name: \"bool\" or \"trigger\"");
    for (auto& [name, kind] : p->items()) {
      std::string k = r.String(kind, "parameters." + name);
      // Both kinds start out false; the file has no way to give another initial value.
      AnimatorParameter param{name, ParameterKind::Bool, false};
      if (k == "trigger") param.kind = ParameterKind::Trigger;
      else if (k != "bool") r.Fail("parameters." + name, "expected \"bool\" or \"trigger\", found \"" + k + "\"");
      c->parameters.push_back(param);
    }
  }
  // Maps a clip name to its index in c->clips, for inline clips and for those loaded later from
  // files.
  std::map<std::string, int> clipIndex;
  if (auto cl = doc.find("clips"); cl != doc.end()) {
    if (!cl->is_object()) r.Fail("clips", "expected an object of clips by name");
    for (auto& [name, cj] : cl->items()) {
      // The size before the push is the index the new clip will get, so this line must stay ahead
      // of the push_back.
      clipIndex[name] = static_cast<int>(c->clips.size());
      c->clips.push_back(ReadClip(r, cj, "clips." + name, name));
    }
  }
  auto states = doc.find("states");
  // At least one state is required because defaultState is 0 unless the file names another, and
  // that index has to exist.
  if (states == doc.end() || !states->is_array() || states->empty()) r.Fail("states", "expected a list of at least one state");
  for (size_t i = 0; i < states->size(); ++i) {
    std::string at = "states[" + std::to_string(i) + "]";
    const Json& sj = (*states)[i];
    r.Keys(sj, at, {"name", "clip", "speed"});
    AnimatorState s;
    if (!sj.contains("name")) r.Fail(at, "a state needs a \"name\"");
    s.name = r.String(sj["name"], at + ".name");
    // Names must be unique because transitions refer to states by name and FindState returns the
    // first match, which would make a second one unreachable by name.
    if (c->FindState(s.name) >= 0) r.Fail(at + ".name", "state \"" + s.name + "\" is defined twice");
    s.speed = r.NumberOr(sj, "speed", at, 1);
    std::string clipName = r.StringOr(sj, "clip", at, "");
    // A state without a clip keeps index -1 and holds the pose.
    if (!clipName.empty()) {
      auto it = clipIndex.find(clipName);
      // The inline clips are searched first, so an inline clip hides a clip file of the same name.
      if (it == clipIndex.end()) {
        if (!FileExists(ClipPath(assetsRoot, clipName)))
          r.Fail(at + ".clip", "no clip named \"" + clipName + "\" in the file nor in " + ClipPath(assetsRoot, clipName));
        // Recording the index lets later states share the clip instead of loading it again. With
        // two inline clips, the first one from a file gets index 2, and a second state naming it
        // finds 2 in the map.
        clipIndex[clipName] = static_cast<int>(c->clips.size());
        c->clips.push_back(LoadClipFile(assetsRoot, clipName));
        it = clipIndex.find(clipName);
      }
      s.clip = it->second;
    }
    c->states.push_back(std::move(s));
  }
  // Resolved only now, when the whole state list exists, so the default may be any state in the
  // file. Without the key, the first state is the default.
  if (auto d = doc.find("defaultState"); d != doc.end()) {
    std::string name = r.String(*d, "defaultState");
    c->defaultState = c->FindState(name);
    if (c->defaultState < 0) r.Fail("defaultState", "no state named \"" + name + "\"");
  }
  if (auto t = doc.find("transitions"); t != doc.end()) {
    if (!t->is_array()) r.Fail("transitions", "expected a list");
    for (size_t i = 0; i < t->size(); ++i) {
      std::string at = "transitions[" + std::to_string(i) + "]";
      const Json& tj = (*t)[i];
      r.Keys(tj, at, {"from", "to", "conditions", "exitTime"});
      AnimatorTransition tr;
      // A missing "from" and an explicit "*" mean the same and leave tr.from at -1, any state.
      std::string from = r.StringOr(tj, "from", at, "*");
      if (from != "*") {
        tr.from = c->FindState(from);
        if (tr.from < 0) r.Fail(at + ".from", "no state named \"" + from + "\"");
      }
      if (!tj.contains("to")) r.Fail(at, "a transition needs \"to\"");
      std::string to = r.String(tj["to"], at + ".to");
      tr.to = c->FindState(to);
      if (tr.to < 0) r.Fail(at + ".to", "no state named \"" + to + "\"");
      // Any negative value means no exit time, while 0 is a real one and satisfies the check below
      // even without conditions.
      tr.exitTime = r.NumberOr(tj, "exitTime", at, -1);
      if (auto cj = tj.find("conditions"); cj != tj.end()) {
        if (!cj->is_array()) r.Fail(at + ".conditions", "expected a list like [\"isWalk\", \"!isJog\"]");
        for (size_t k = 0; k < cj->size(); ++k) {
          std::string cat = at + ".conditions[" + std::to_string(k) + "]";
          std::string cond = r.String((*cj)[k], cat);
          bool negate = !cond.empty() && cond[0] == '!';
          std::string name = negate ? cond.substr(1) : cond;
          // "!isJog" is looked up as "isJog" with expected false; "isWalk" keeps its name with
          // expected true.
          TransitionCondition tc{c->FindParameter(name), !negate};
          if (tc.parameter < 0) r.Fail(cat, "no parameter named \"" + name + "\"");
          // Must follow the check for -1, because the index is cast to an unsigned type and used
          // on the list here.
          if (negate && c->parameters[static_cast<size_t>(tc.parameter)].kind == ParameterKind::Trigger)
            r.Fail(cat, "a trigger cannot be negated");
          tr.conditions.push_back(tc);
        }
      }
      if (tr.conditions.empty() && tr.exitTime < 0)
        r.Fail(at, "a transition needs conditions or an exitTime, or it would fire every frame");
      c->transitions.push_back(std::move(tr));
    }
  }
  return c;
}

std::shared_ptr<const AnimatorController> LoadController(AssetDatabase& assets, const std::string& name) {
  const std::string& root = assets.Root();
  return LoadCached<AnimatorController>(
      assets, ControllerPath(root, name), "animator controller",
      [&](const std::string& text, const std::string& path, std::vector<std::string>& files) {
        // Text, path and the file list come from LoadCached, which calls this lambda before it
        // returns, so capturing root by reference is sound.
        auto c = ParseController(text, path, root);
        // A clip held inline names a file that does not exist; creating it later is harmless.
        for (const auto& clip : c->clips) files.push_back(ClipPath(root, clip.name));
        return c;
      });
}

// Entity names are stored as text and not looked up here, since parsing has no access to a scene;
// only an empty path is refused.
std::shared_ptr<const TimelineAsset> ParseTimeline(const std::string& text, const std::string& label) {
  Json doc = Parse(text, label);
  Reader r(label);
  r.Keys(doc, "", {"duration", "tracks"});
  auto tl = std::make_shared<TimelineAsset>();
  tl->path = label;
  float last = 0;
  if (auto t = doc.find("tracks"); t != doc.end()) {
    if (!t->is_array()) r.Fail("tracks", "expected a list");
    for (size_t i = 0; i < t->size(); ++i) {
      std::string at = "tracks[" + std::to_string(i) + "]";
      const Json& tj = (*t)[i];
      r.Keys(tj, at, {"entity", "space", "position", "rotation", "active", "after"});
      TimelineTrack track;
      if (!tj.contains("entity")) r.Fail(at, "a track needs an \"entity\" (a name or path of names)");
      track.entity = r.String(tj["entity"], at + ".entity");
      if (track.entity.empty()) r.Fail(at + ".entity", "empty entity path");
      // Without "space", keys are in local space. Other words are refused so that a typo does not
      // quietly count as local.
      std::string space = r.StringOr(tj, "space", at, "local");
      if (space != "local" && space != "world") r.Fail(at + ".space", "expected \"local\" or \"world\"");
      track.worldSpace = space == "world";
      if (tj.contains("position")) track.position = r.Keys3(tj["position"], at + ".position");
      if (tj.contains("rotation")) track.rotation = r.Keys3(tj["rotation"], at + ".rotation");
      last = std::max({last, LastKeyTime(track.position), LastKeyTime(track.rotation)});
      if (auto a = tj.find("active"); a != tj.end()) {
        if (!a->is_array()) r.Fail(at + ".active", "expected a list of [start, end] intervals");
        for (size_t k = 0; k < a->size(); ++k) {
          std::string aat = at + ".active[" + std::to_string(k) + "]";
          const Json& iv = (*a)[k];
          if (!iv.is_array() || iv.size() != 2) r.Fail(aat, "expected [start, end]");
          // x holds the start of the interval and y its end; equal values are accepted.
          Vec2 span{r.Number(iv[0], aat), r.Number(iv[1], aat)};
          if (span.y < span.x) r.Fail(aat, "an interval must not end before it starts");
          track.active.push_back(span);
          // Activation counts towards the default duration too: keys ending at 3 and an interval
          // ending at 4 give 4.
          last = std::max(last, span.y);
        }
      }
      std::string after = r.StringOr(tj, "after", at, "leave");
      if (after == "leave") track.after = AfterPlay::Leave;
      else if (after == "active") track.after = AfterPlay::Active;
      else if (after == "inactive") track.after = AfterPlay::Inactive;
      else if (after == "revert") track.after = AfterPlay::Revert;
      else r.Fail(at + ".after", "expected \"leave\", \"active\", \"inactive\" or \"revert\"");
      tl->tracks.push_back(std::move(track));
    }
  }
  // A given duration wins over the latest time found and may cut keys or intervals short; with no
  // tracks and no duration the result is 0.
  tl->duration = r.NumberOr(doc, "duration", "", last);
  if (tl->duration < 0) r.Fail("duration", "a duration cannot be negative");
  return tl;
}

std::shared_ptr<const TimelineAsset> LoadTimeline(AssetDatabase& assets, const std::string& name) {
  // A timeline depends on its own file alone, so the lambda ignores the file list and leaves it at
  // that single path.
  return LoadCached<TimelineAsset>(assets, TimelinePath(assets.Root(), name), "timeline",
                                   [](const std::string& text, const std::string& path, std::vector<std::string>&) {
                                     return ParseTimeline(text, path);
                                   });
}

namespace {
// Index of the last key at or before `time` (keys non-empty).
size_t KeyBefore(const std::vector<Vec3Key>& keys, float time) {
  // upper_bound finds the first key strictly later than time, and the one before it is the answer.
  // For keys at 0, 1, 1, 2 and time 1 it lands on index 3, giving 2, the later of the equal pair.
  auto it = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Vec3Key& k) { return t < k.time; });
  return it == keys.begin() ? 0 : static_cast<size_t>(it - keys.begin()) - 1;
}
}  // namespace

// With keys at 0 and 0.5 whose y is 0 and 1, time 0.125 gives i = 0, span 0.5 and fraction 0.25,
// so y is 0.25.
Vec3 Sample(const std::vector<Vec3Key>& keys, float time, Vec3 fallback) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return keys.front().value;
  // Beyond these two checks time lies strictly between the first and last key, which guarantees
  // that keys[i + 1] exists below.
  if (time >= keys.back().time) return keys.back().value;
  size_t i = KeyBefore(keys, time);
  const Vec3Key& a = keys[i];
  const Vec3Key& b = keys[i + 1];
  float span = b.time - a.time;
  return span <= 0 ? b.value : Lerp(a.value, b.value, (time - a.time) / span);
}

// Follows the same steps as Sample, but turns each key into a quaternion before blending, because
// blending Euler angles one by one would not follow a direct turn between the two orientations.
// The fallback is already a quaternion and is returned as it is.
Quat SampleRotation(const std::vector<Vec3Key>& keys, float time, Quat fallback) {
  if (keys.empty()) return fallback;
  if (time <= keys.front().time) return Quat::Euler(keys.front().value);
  if (time >= keys.back().time) return Quat::Euler(keys.back().value);
  size_t i = KeyBefore(keys, time);
  const Vec3Key& a = keys[i];
  const Vec3Key& b = keys[i + 1];
  float span = b.time - a.time;
  // Keeps the division below away from zero.
  if (span <= 0) return Quat::Euler(b.value);
  return Slerp(Quat::Euler(a.value), Quat::Euler(b.value), (time - a.time) / span);
}

}  // namespace AnimationData
}  // namespace Platform
