/*
 * Turns JSON scenes, templates and data assets into live objects, and writes a running world back
 * out as JSON. Both directions drive the same Fields() calls on components and assets, with
 * JsonReader filling the values and JsonWriter collecting them. A load parses the text, creates
 * the entities, links parents, reads poses and components, and only then resolves the references
 * and cross-checks queued in a ReadContext. Templates take the same path with fresh ids, and are
 * test-built in a scratch scene when a field names them. Other modules plug in through three
 * registries, which must be filled before the load or dump that needs them. Faults found here
 * leave as LoadError, with a message that leads with the file and the place in it.
 */
#include "platform/core/scene_file.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "platform/core/data_asset.h"
#include "platform/core/entity.h"
#include "platform/core/json_text.h"
#include "platform/core/load_error.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace Platform::SceneFile {

using Json = nlohmann::json;

namespace {

// A function-local static is built on first use, so a registration that runs during static
// initialisation in another source file still finds the map ready. A kind without an entry gets no
// existence check.
std::map<AssetKind, std::function<bool(World&, const std::string&)>>& Checkers() {
  static std::map<AssetKind, std::function<bool(World&, const std::string&)>> c;
  return c;
}

using SettingsRead = std::function<std::string(const std::string&, const std::string&)>;
// The keys double as the list of sections a scene may contain. A null reader means the section is
// accepted and its text kept as it stands.
std::map<std::string, SettingsRead>& SettingsReaders() {
  // The sections the engine reads; the module that reads one adds its reader.
  static std::map<std::string, SettingsRead> r = {{"navigation", nullptr}, {"render", nullptr}};
  return r;
}

// The keys also widen what LoadSceneJson accepts at the top level, so a dump with such a section
// loads back where the same section is registered. The load ignores the section's content.
std::map<std::string, std::function<std::string(const World&)>>& DumpSections() {
  static std::map<std::string, std::function<std::string(const World&)>> d;
  return d;
}

// JsonReader checks a template as soon as a field names it, and that check builds the template
// through JsonReader again. The circle needs this declaration ahead of the class.
void ValidateTemplate(World& world, const std::string& name);

std::string ReadText(const std::string& path) {
  auto text = JsonText::ReadFile(path);
  if (!text) throw LoadError(path + ": cannot be read (missing file?)");
  return *text;
}

Json Parse(const std::string& text, const std::string& label) { return JsonText::Parse(text, label); }

// Words with their article, so they fit straight into "expected X, found Y". The JSON library
// keeps signed and unsigned integers as separate types; both read as "an integer", while 2.0 reads
// as "a number".
const char* TypeWord(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a bool";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "a list";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

// Where a value sits, for messages: "file, entity 12 (Door), Door.speed".
struct Place {
  std::string file;
  // 0 means no entity, and Describe then leaves that part out. It cannot clash with a real one,
  // since ids in files start at 1.
  int entityId = 0;
  std::string entityName;
  std::string owner;  // component or asset type
  // The error for `field`, its message led by Describe(field).
  LoadError Error(const std::string& field, const std::string& what) const {
    // The dotted name for the structured place: owner "Door" and field "speed" give "Door.speed",
    // an empty field gives "Door", and without an owner the field stands alone.
    std::string f = owner.empty() ? field : field.empty() ? owner : owner + "." + field;
    return LoadError(Describe(field) + ": " + what, LoadPlace{file, 0, 0, entityId, f});
  }
  // An empty field gives just the place, which callers use as a prefix for messages that already
  // name their field. Without an owner the field follows a comma rather than a dot.
  std::string Describe(const std::string& field) const {
    std::string s = file;
    if (entityId) s += ", entity " + std::to_string(entityId) + (entityName.empty() ? "" : " (" + entityName + ")");
    if (!owner.empty()) s += ", " + owner;
    if (!field.empty()) s += (owner.empty() ? ", " : ".") + field;
    return s;
  }
};

// A link to an entity or component, held back until the whole list has been built. The value is a
// copy because a list element sits in a holder that dies with its reader, and `where` is worded
// early because the reader's path is gone by the time of ResolveRefs.
struct PendingRef {
  RefSlot slot;
  Json value;
  std::string where;
};

// A test that needs the finished links. The function returns an empty string when all is well,
// otherwise the complaint, to which `where` is prefixed.
struct PendingCheck {
  std::function<std::string()> check;
  std::string where;
};

// Shared by a scene, a template clone or a data asset being read.
struct ReadContext {
  explicit ReadContext(World* w, Scene* s = nullptr) : world(w), scene(s) {}
  // Null for plain structs read on their own (settings sections, materials): what needs a
  // world (layer names, templates, references) is refused there.
  World* world;
  // Null when only fields are read, as for data assets. BuildEntities uses it without a test, so
  // callers of that must supply one.
  Scene* scene = nullptr;
  // File ids to entities (templates map their local ids to fresh scene ids).
  std::unordered_map<int, Entity*> ids;
  // Filled by VisitRef and emptied by ResolveRefs. ReadAssetFields looks at it in between to
  // refuse links from an asset to scene entities.
  std::vector<PendingRef> refs;
  std::vector<PendingCheck> checks;
};

// Kept in 64 bits so a number from the file is compared with the limits before it is narrowed to
// int.
constexpr int64_t kIntMin = std::numeric_limits<int>::min();
constexpr int64_t kIntMax = std::numeric_limits<int>::max();
// Ids in files stop well short of the int range: entities made while playing take the ids
// after the largest one.
constexpr int64_t kMaxFileId = 1000000000;

// Asset names are plain names inside their folder, never paths out of it.
bool PlainName(const std::string& n) {
  // The test for two dots is a plain substring search, so "a..b" is refused as well. An empty name
  // passes; callers treat it as no asset.
  return n.find('/') == std::string::npos && n.find('\\') == std::string::npos && n.find("..") == std::string::npos;
}

// Meshes may also name a model file and one of its nodes, "models/<file>.glb#<node>": one
// folder deep, the file part plain; the node part is a name inside the file, never a path.
bool PlainAssetName(const std::string& n, AssetKind kind) {
  static const std::string kModels = "models/";
  // With "models/door.glb#Hinge" the prefix is 7 long and '#' sits at 15, so the 8 characters
  // "door.glb" are tested. Without '#', find gives npos, the count stays huge and substr stops at
  // the end of the text.
  if (kind == AssetKind::Mesh && n.rfind(kModels, 0) == 0) return PlainName(n.substr(kModels.size(), n.find('#') - kModels.size()));
  return PlainName(n);
}

// Fills fields from a JSON object. The stack holds one frame per object being read, and a Visit
// looks its name up in the top frame, checks the type, then writes the value; a name missing from
// the file leaves the field as it was. The context and the JSON are only referred to, so both must
// outlive the reader. Whoever creates a reader calls Finish after the fields to have unknown keys
// refused.
class JsonReader final : public FieldVisitor {
 public:
  JsonReader(ReadContext& ctx, const Json& fields, Place place) : ctx_(ctx), place_(std::move(place)) {
    // The outermost frame has an empty path, so its fields are named without a leading dot.
    stack_.push_back(Frame{&fields, "", {}});
  }

  // Only the top frame is examined, against the names asked for so far, so it must run after the
  // last field of that object has been visited.
  void Finish() {
    // A key nobody declared is a typo or a stale field: refuse it.
    const Frame& f = stack_.back();
    for (auto& [key, v] : f.json->items())
      if (!f.seen.count(key)) Fail(Path(key), "unknown field");
  }

  void Visit(const char* name, bool& v) override {
    if (const Json* j = Take(name)) {
      if (!j->is_boolean()) WrongType(name, "a bool", *j);
      v = j->get<bool>();
    }
  }
  void Visit(const char* name, int& v) override {
    if (const Json* j = Take(name)) {
      int64_t n = 0;
      // Type and range are tested apart so the message fits: a string is reported as the wrong
      // type, while a number too large for an int is shown together with the allowed range.
      if (!j->is_number()) WrongType(name, "an integer", *j);
      if (!JsonText::ToInt(*j, kIntMin, kIntMax, n))
        Fail(Path(name), "expected " + JsonText::RangeText(kIntMin, kIntMax) + ", found " + j->dump());
      v = static_cast<int>(n);
    }
  }
  void Visit(const char* name, float& v) override {
    if (const Json* j = Take(name)) {
      if (!j->is_number()) WrongType(name, "a number", *j);
      v = Float(*j, Path(name));
    }
  }
  void Visit(const char* name, std::string& v) override {
    if (const Json* j = Take(name)) {
      if (!j->is_string()) WrongType(name, "a string", *j);
      v = j->get<std::string>();
    }
  }
  void Visit(const char* name, Vec2& v) override {
    if (const Json* j = Take(name)) {
      auto a = Numbers(name, *j, 2, 2);
      v = {a[0], a[1]};
    }
  }
  void Visit(const char* name, Vec3& v) override {
    if (const Json* j = Take(name)) {
      auto a = Numbers(name, *j, 3, 3);
      v = {a[0], a[1], a[2]};
    }
  }
  void Visit(const char* name, Quat& v) override {
    if (const Json* j = Take(name)) v = ReadRotation(*j, Path(name));
  }
  void Visit(const char* name, Color& v) override {
    if (const Json* j = Take(name)) v = ReadColor(*j, Path(name));
  }
  void Visit(const char* name, LayerMask& v) override {
    if (const Json* j = Take(name)) {
      // Both forms that JsonWriter produces are taken: a number is the raw bits, a list holds
      // layer names. The number needs no world, the names do.
      if (j->is_number()) {
        int64_t bits = 0;
        if (!JsonText::ToInt(*j, 0, 0xffffffffLL, bits))
          Fail(Path(name), "expected layer names or a mask, " + JsonText::RangeText(0, 0xffffffffLL) + ", found " + j->dump());
        v.bits = static_cast<uint32_t>(bits);
      } else if (j->is_array()) {
        // The file's list replaces the default mask rather than adding to it, so an empty list
        // means no layers.
        v.bits = 0;
        for (auto& n : *j) {
          if (!n.is_string()) WrongType(name, "a list of layer names", *j);
          int l = W(name).Layers().NameToLayer(n.get<std::string>());
          if (l < 0) Fail(Path(name), "unknown layer \"" + n.get<std::string>() + "\"");
          // Layers 0 and 3 give 1 | 8 = 9. The unsigned 1 keeps the shift to bit 31 well defined.
          v.bits |= 1u << l;
        }
      } else {
        WrongType(name, "a list of layer names", *j);
      }
    }
  }
  void Visit(const char* name, TemplateRef& v) override {
    if (const Json* j = Take(name)) {
      if (j->is_null()) {
        v.name.clear();
        return;
      }
      if (!j->is_object() || !j->contains("template") || !(*j)["template"].is_string())
        WrongType(name, "{\"template\": NAME}", *j);
      v.name = (*j)["template"].get<std::string>();
      // Opened only to see whether the file is there, so a missing template is reported against
      // the field that names it. W also throws when there is no world, which makes the dereference
      // on the later line valid.
      std::ifstream probe(W(name).Assets().TemplatePath(v.name));
      if (!probe) Fail(Path(name), "template \"" + v.name + "\" does not exist");
      ValidateTemplate(*ctx_.world, v.name);
    }
  }
  // Null and the empty string both mean no asset. The ban on paths holds even without a world.
  void VisitAssetName(const char* name, std::string& v, AssetKind kind) override {
    if (const Json* j = Take(name)) {
      if (j->is_null()) {
        v.clear();
        return;
      }
      if (!j->is_string()) WrongType(name, std::string("a ") + AssetKindName(kind) + " name", *j);
      v = j->get<std::string>();
      if (!PlainAssetName(v, kind)) Fail(Path(name), std::string("a ") + AssetKindName(kind) + " name cannot be a path: \"" + v + "\"");
      auto it = Checkers().find(kind);
      // Existence can be checked only with a world, a name and a checker registered for the kind;
      // otherwise the name is accepted as written.
      if (ctx_.world && !v.empty() && it != Checkers().end() && !it->second(*ctx_.world, v))
        Fail(Path(name), std::string("no ") + AssetKindName(kind) + " named \"" + v + "\"");
    }
  }
  // Null unlinks at once and an asset is loaded and linked at once, since assets do not depend on
  // the entity list. An entity or component link is checked for form here and queued.
  void VisitRef(const char* name, const RefSlot& slot) override {
    if (const Json* j = Take(name)) {
      if (j->is_null()) {
        slot.set(slot.ref, nullptr);
        return;
      }
      if (slot.kind == RefKind::Asset) {
        if (!j->is_object() || !j->contains("asset") || !(*j)["asset"].is_string())
          WrongType(name, "{\"asset\": NAME}", *j);
        std::string assetName = (*j)["asset"].get<std::string>();
        DataAsset& asset = W(name).Assets().LoadDataAsset(*ctx_.world, assetName);
        // The setter reports false when the object is not of the type the field takes, which turns
        // a wrong asset into an error instead of an empty link.
        if (!slot.set(slot.ref, &asset))
          Fail(Path(name), "asset \"" + assetName + "\" is a " + asset.TypeName() + ", not the type this field takes");
        return;
      }
      if (!j->is_object() || !j->contains("entity") || !(*j)["entity"].is_number_integer())
        WrongType(name, "{\"entity\": ID}", *j);
      // Called only for its refusal: without a world there are no entities to link to.
      W(name);
      int64_t id = 0;
      if (!JsonText::ToInt((*j)["entity"], 1, kIntMax, id))
        Fail(Path(name), "an entity id is " + JsonText::RangeText(1, kIntMax));
      // A misspelt "index" would otherwise be overlooked and the link would quietly go to the
      // first matching component.
      for (auto& [key, unused] : j->items())
        if (key != "entity" && key != "index") Fail(Path(name), "unknown reference key \"" + key + "\"");
      // Entities may be listed after the one that refers to them: resolve at the end.
      ctx_.refs.push_back(PendingRef{slot, *j, place_.Describe(Path(name))});
    }
  }
  void VisitList(const char* name, ListSlot& list) override {
    const Json* j = Take(name);
    if (!j) return;
    if (!j->is_array()) WrongType(name, "a list", *j);
    // A list in the file replaces the default one, length included. A missing list has already
    // returned above and keeps its default elements.
    list.Resize(j->size());
    // Elements are read through a one-key object per element.
    for (size_t i = 0; i < j->size(); ++i) {
      // The wrapper lets an element be read by the same Visit overloads as a named field, under
      // the name "item".
      Json holder = Json::object();
      holder["item"] = (*j)[i];
      std::string elementPath = Path(name) + "[" + std::to_string(i) + "]";
      stack_.push_back(Frame{&holder, elementPath, {}});
      holders_.push_back(std::move(holder));
      // The move gave the holder a new address, so the frame is pointed at the stored copy before
      // anything is read through it.
      stack_.back().json = &holders_.back();
      list.VisitElement(i, *this, "item");
      stack_.pop_back();
    }
  }
  // Queued whether or not the file has such a key, and the name is not marked as seen. The check
  // runs in ResolveRefs, so what it captures must still be alive then.
  void VisitCheck(const char* name, std::function<std::string()> check) override {
    ctx_.checks.push_back(PendingCheck{std::move(check), place_.Describe(Path(name))});
  }
  // False means the field is missing and nothing was pushed, so EndStruct may follow only a true
  // result. Calling it after false would pop the enclosing object's frame.
  bool BeginStruct(const char* name) override {
    const Json* j = Take(name);
    if (!j) return false;
    if (!j->is_object()) WrongType(name, "an object", *j);
    stack_.push_back(Frame{j, Path(name), {}});
    return true;
  }
  void EndStruct() override {
    // Before the pop, because Finish looks at the top frame.
    Finish();
    stack_.pop_back();
  }
  void Refuse(const char* name, const std::string& what) override { Fail(Path(name), what); }
  // Unlike Refuse, this fails only if the file really holds the field; a file without it loads
  // normally.
  void Forbid(const char* name, const std::string& why) override {
    if (Take(name)) Fail(Path(name), why);
  }

  // Three numbers are Euler angles, four are a quaternion in the order x, y, z, w, which is the
  // order JsonWriter uses. The result for four numbers has length 1 whatever length was written.
  Quat ReadRotation(const Json& j, const std::string& where) {
    if (!j.is_array() || (j.size() != 3 && j.size() != 4))
      Fail(where, std::string("expected 3 Euler angles or a quaternion of 4 numbers, found ") + TypeWord(j));
    for (auto& n : j)
      if (!n.is_number()) Fail(where, "expected numbers");
    if (j.size() == 3) return Quat::Euler(Float(j[0], where), Float(j[1], where), Float(j[2], where));
    // Squares of very large or very small components overflow or vanish in a float (the
    // quotients would all be 0, or the identity would stand in): those are scaled in double.
    // No length at all is no rotation, a fault rather than the identity.
    float f[4];
    // `len` gathers the sum of squares and becomes a length only at the square root further down.
    double len = 0, biggest = 0;
    for (int i = 0; i < 4; ++i) {
      f[i] = Float(j[i], where);
      len += static_cast<double>(f[i]) * f[i];
      biggest = std::max(biggest, std::fabs(static_cast<double>(f[i])));
    }
    if (biggest == 0) Fail(where, "a quaternion of length 0 is no rotation");
    // Inside this band the largest square lies between 1e-30 and 1e30, and four of them still fit
    // a float, so the ordinary float path will do.
    if (biggest >= 1e-15 && biggest <= 1e15) return Quat{f[0], f[1], f[2], f[3]}.Normalized();
    // For [0, 0, 0, 1e20] the sum is 1e40, too large for a float but not for a double. The root is
    // 1e20 and w becomes 1.
    len = std::sqrt(len);
    return Quat{static_cast<float>(f[0] / len), static_cast<float>(f[1] / len), static_cast<float>(f[2] / len),
                static_cast<float>(f[3] / len)};
  }

  [[noreturn]] void Fail(const std::string& field, const std::string& what) const {
    throw place_.Error(field, what);
  }

  // A number that fits a float; beyond that range is an error, never an infinity.
  float Float(const Json& j, const std::string& where) const {
    float f = 0;
    if (!JsonText::ToFloat(j, f)) Fail(where, "expected a number within float range (about 3.4e38), found " + j.dump());
    return f;
  }

 private:
  // One open object: the JSON it reads from, not owned, its dotted path for messages, and the
  // names asked for so far, which Finish compares with the keys in the file.
  struct Frame {
    const Json* json;
    std::string path;
    std::set<std::string> seen;
  };

  std::string Path(const std::string& name) const {
    const std::string& base = stack_.back().path;
    // The element wrapper stays out of messages: in "doors[2]" the name "item" gives "doors[2]"
    // again, and a struct pushed with that path names its field "doors[2].speed".
    if (name == "item" && !base.empty() && base.back() == ']') return base;
    return base.empty() ? name : base + "." + name;
  }

  // The name is marked as seen even when absent, which does no harm because Finish walks the
  // file's keys. A null pointer means the key is missing; a JSON null comes back as a pointer to a
  // null value, and the caller decides what it means.
  const Json* Take(const char* name) {
    Frame& f = stack_.back();
    f.seen.insert(name);
    auto it = f.json->find(name);
    if (it == f.json->end()) return nullptr;  // Not in the file: the default stands.
    return &*it;
  }

  // Either gives the world or throws with the field's place, so code after a call to it may
  // dereference the context's world.
  World& W(const char* name) const {
    if (!ctx_.world) Fail(Path(name), "cannot be read outside a scene");
    return *ctx_.world;
  }

  [[noreturn]] void WrongType(const char* name, const std::string& expected, const Json& got) const {
    Fail(Path(name), "expected " + expected + ", found " + TypeWord(got));
  }

  // The result has at least minN entries, which is what lets the vector overloads index it without
  // a test. The message names only minN, since the callers pass equal bounds.
  std::vector<float> Numbers(const char* name, const Json& j, size_t minN, size_t maxN) const {
    if (!j.is_array() || j.size() < minN || j.size() > maxN)
      Fail(Path(name), "expected a list of " + std::to_string(minN) + " numbers, found " + TypeWord(j));
    std::vector<float> out;
    for (auto& n : j) {
      if (!n.is_number()) Fail(Path(name), "expected numbers in the list");
      out.push_back(Float(n, Path(name)));
    }
    return out;
  }

  Color ReadColor(const Json& j, const std::string& where) const {
    if (j.is_string()) {
      std::string s = j.get<std::string>();
      if (!s.empty() && s[0] == '#' && (s.size() == 7 || s.size() == 9)) {
        char* end = nullptr;
        unsigned long v = std::strtoul(s.c_str() + 1, &end, 16);
        // strtoul stops at the first character it cannot use, so reaching the terminator means the
        // text was read to its end. A colour like "#12zz56" stops early and falls through to the
        // error.
        if (end && *end == '\0') {
          // Six digits have no alpha, so an opaque one is appended: "#ff8000" becomes 0xff8000ff,
          // which splits into 1, 128/255 (about 0.502), 0 and 1.
          if (s.size() == 7) v = (v << 8) | 0xff;
          return Color(((v >> 24) & 0xff) / 255.0f, ((v >> 16) & 0xff) / 255.0f, ((v >> 8) & 0xff) / 255.0f,
                       (v & 0xff) / 255.0f);
        }
      }
      Fail(where, "expected a colour \"#rrggbb\", \"#rrggbbaa\" or [r, g, b, a]");
    }
    if (!j.is_array() || j.size() < 3 || j.size() > 4) Fail(where, std::string("expected a colour, found ") + TypeWord(j));
    for (auto& n : j)
      if (!n.is_number()) Fail(where, "expected numbers in the colour");
    // Listed components are taken as they are, without clamping to 0..1, so brighter values pass.
    // A missing fourth one means opaque.
    return Color(Float(j[0], where), Float(j[1], where), Float(j[2], where), j.size() == 4 ? Float(j[3], where) : 1.0f);
  }

  ReadContext& ctx_;
  Place place_;
  std::vector<Frame> stack_;
  // Frames point into this while nested lists add to it. A deque leaves existing elements where
  // they are on push_back; a vector could move them and leave the outer frames dangling.
  std::deque<Json> holders_;
};

Entity* BuildTemplate(World& world, Scene& scene, const std::string& name, Entity* parent);

// A parsed template file, kept in the world's asset database: items and effects are cloned many
// times. Whether it has been checked is bookkeeping, not content, hence mutable.
struct TemplateFile {
  Json doc;
  // Set once a scratch build has succeeded, so later fields naming the same template skip the
  // work.
  mutable bool valid = false;
  // True while the scratch build runs. It is what ends the recursion when a template refers back
  // to itself, directly or through another one.
  mutable bool checking = false;
};

// Parses on first use and answers from the asset database afterwards, keyed by path. Nothing is
// stored when reading or parsing throws, so a later call tries again.
const TemplateFile& LoadTemplateFile(World& world, const std::string& name) {
  std::string path = world.Assets().TemplatePath(name);
  if (const auto* t = world.Assets().Find<TemplateFile>(path)) return *t;
  auto file = std::make_unique<TemplateFile>();
  file->doc = Parse(ReadText(path), path);
  return world.Assets().Store(path, std::move(file), {path});
}

// A scene that names a template must not start when that template could never be cloned: build
// it once into a scratch scene (no hook runs there) and throw its first fault.
void ValidateTemplate(World& world, const std::string& name) {
  const TemplateFile& file = LoadTemplateFile(world, name);
  // A template that refers to itself is checked once.
  if (file.valid || file.checking) return;
  // Set before the build, not after. If A names B and B names A, checking A builds A, which checks
  // B, which comes back to A and must find this flag up.
  file.checking = true;
  try {
    Scene scratch(world, "template check");
    scratch.BeginBuild();
    BuildTemplate(world, scratch, name, nullptr);
  } catch (...) {
    // Lowered on failure too; otherwise the next scene naming this template would take it for one
    // in progress and pass over the fault.
    file.checking = false;
    throw;
  }
  file.checking = false;
  file.valid = true;
  // The scratch scene is dropped without ever waking its components.
}

// Turns queued file ids into pointers through ctx.ids, then runs the queued checks. It must come
// after BuildEntities, because a reference may name an entity further down the list.
void ResolveRefs(ReadContext& ctx) {
  for (auto& r : ctx.refs) {
    // The value fits an int because VisitRef checked its range before queueing it.
    int id = r.value["entity"].get<int>();
    auto it = ctx.ids.find(id);
    if (it == ctx.ids.end()) throw LoadError(r.where + ": refers to entity " + std::to_string(id) + ", which does not exist");
    Entity* e = it->second;
    if (r.slot.kind == RefKind::Entity) {
      r.slot.set(r.slot.ref, e);
      continue;
    }
    int index = 0;
    if (auto ix = r.value.find("index"); ix != r.value.end()) {
      int64_t n = 0;
      if (!JsonText::ToInt(*ix, 0, kIntMax, n))
        throw LoadError(r.where + ": \"index\" must be " + JsonText::RangeText(0, kIntMax));
      index = static_cast<int>(n);
    }
    Component* found = nullptr;
    // Only components the field accepts are counted. With components Light, Door, Light, Door and
    // a Door field, index 1 skips the first Door and picks the last entry. A missing index means
    // the first match. JsonWriter counts the same way.
    int seen = 0;
    for (auto& c : e->Components()) {
      if (r.slot.accepts(c.get()) && seen++ == index) {
        found = c.get();
        break;
      }
    }
    if (!found)
      throw LoadError(r.where + ": entity " + std::to_string(id) + " (" + e->Name() + ") has no component of the type this field takes" +
                      (index ? " at index " + std::to_string(index) : ""));
    r.slot.set(r.slot.ref, found);
  }
  ctx.refs.clear();
  // Checks across entities run once every link is in place.
  for (auto& c : ctx.checks)
    if (std::string why = c.check(); !why.empty()) throw LoadError(c.where + ": " + why);
  ctx.checks.clear();
}

// "world" and "activeInHierarchy" are written by WriteScene for the reader's information. They are
// allowed here so a dump loads back, but their values are not used.
const std::set<std::string> kEntityKeys = {"id", "name", "tag", "layer", "active", "parent", "position",
                                           "rotation", "scale", "components", "world", "activeInHierarchy"};

// Ties a created entity to its JSON. The pointer leads into the caller's document, which must
// outlive it, and fileParent is an id from the file, 0 for none, not the id the entity has in the
// scene.
struct BuiltEntity {
  Entity* entity;
  const Json* json;
  int fileParent;
};

// Creates the entities of `list` (scene or template) and fills their components.
// `freshIds`: give new scene ids (templates) instead of the file's.
std::vector<BuiltEntity> BuildEntities(ReadContext& ctx, const Json& list, const std::string& label, bool freshIds) {
  if (!list.is_array()) throw LoadError(label + ": \"entities\" must be a list");
  // Several passes follow, and their order matters: create all entities, refuse parent loops, link
  // parents, then read poses and components. The result keeps the order of the file.
  std::vector<BuiltEntity> built;
  std::set<int> seenIds;
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& ej = list[i];
    std::string at = label + ", entities[" + std::to_string(i) + "]";
    if (!ej.is_object()) throw LoadError(at + ": an entity must be an object");
    auto idIt = ej.find("id");
    int64_t id64 = 0;
    if (idIt == ej.end() || !idIt->is_number_integer() || !JsonText::ToInt(*idIt, 1, kMaxFileId, id64))
      throw LoadError(at + ": every entity needs an \"id\", " + JsonText::RangeText(1, kMaxFileId));
    int id = static_cast<int>(id64);
    // A second entity with the same id would take over the entry in ctx.ids, and links meant for
    // the first would go to it.
    if (!seenIds.insert(id).second) throw LoadError(at + ": entity id " + std::to_string(id) + " is used twice");
    auto nameIt = ej.find("name");
    // A name that is not a string is left out here, so the place can still be used to report that
    // very fault.
    Place place{label, id, nameIt != ej.end() && nameIt->is_string() ? nameIt->get<std::string>() : "", ""};
    for (auto& [key, v] : ej.items())
      if (!kEntityKeys.count(key)) throw place.Error(key, "unknown entity key");
    auto str = [&](const char* key, const std::string& def) {
      auto it = ej.find(key);
      if (it == ej.end()) return def;
      if (!it->is_string()) throw place.Error(key, std::string("expected a string, found ") + TypeWord(*it));
      return it->get<std::string>();
    };
    std::string name = str("name", "Entity");
    Entity* e = ctx.scene->CreateEntity(name, nullptr, freshIds ? 0 : id);
    // Keyed by the file's id even when the scene gave another one. That is how parents and
    // references inside a template find the clone's own entities.
    ctx.ids[id] = e;
    e->SetTag(str("tag", "Untagged"));
    if (auto it = ej.find("layer"); it != ej.end()) {
      // Stays -1 for an unknown name or a number outside 0..31, so one test further down covers
      // both.
      int layer = -1;
      int64_t n = -1;
      if (it->is_string()) layer = ctx.world->Layers().NameToLayer(it->get<std::string>());
      else if (JsonText::ToInt(*it, 0, 31, n)) layer = static_cast<int>(n);
      if (layer < 0 || layer > 31) throw place.Error("layer", "unknown layer " + it->dump());
      e->SetLayer(layer);
    }
    if (auto it = ej.find("active"); it != ej.end()) {
      if (!it->is_boolean()) throw place.Error("active", "expected a bool");
      e->SetActive(it->get<bool>());
    }
    // 0 stands for no parent, as do null and a missing key. WriteScene writes 0 for a root.
    int parent = 0;
    if (auto it = ej.find("parent"); it != ej.end() && !it->is_null()) {
      int64_t n = 0;
      if (!it->is_number_integer() || !JsonText::ToInt(*it, 0, kIntMax, n))
        throw place.Error("parent", "expected an entity id, " + JsonText::RangeText(0, kIntMax) + " (0: none)");
      parent = static_cast<int>(n);
      // The loop check below would catch this too, but with a less direct message.
      if (parent == id) throw place.Error("parent", "an entity cannot be its own parent");
    }
    built.push_back({e, &ej, parent});
  }
  // A loop of parents would be dropped link by link: refuse it whole.
  std::unordered_map<int, int> parentOf;
  for (auto& b : built) parentOf[(*b.json)["id"].get<int>()] = b.fileParent;
  for (auto& b : built) {
    int start = (*b.json)["id"].get<int>();
    int at = b.fileParent;
    // The step limit matters when the start merely hangs off a loop. With 1 under 2, 2 under 3 and
    // 3 under 2, the walk from 1 never returns to 1 and would not end; the walk from 2 finds the
    // loop.
    for (size_t steps = 0; at && steps <= built.size(); ++steps) {
      if (at == start)
        throw Place{label, start, b.entity->Name(), ""}.Error("parent", "parents form a loop through entity " +
                                                                       std::to_string(b.fileParent));
      auto p = parentOf.find(at);
      // A parent that is not in the list simply ends the walk; the next pass reports it as
      // missing.
      at = p == parentOf.end() ? 0 : p->second;
    }
  }
  // Parents after all entities exist, in file order, so children keep the order of the file.
  for (auto& b : built) {
    if (!b.fileParent) continue;
    auto it = ctx.ids.find(b.fileParent);
    if (it == ctx.ids.end())
      throw LoadError(Place{label, 0, "", ""}.Describe("") + ", entity " + std::to_string((*b.json)["id"].get<int>()) +
                      ": parent " + std::to_string(b.fileParent) + " does not exist");
    b.entity->SetParent(it->second, false);
  }
  for (auto& b : built) {
    const Json& ej = *b.json;
    Place place{label, ej["id"].get<int>(), b.entity->Name(), ""};
    // The three pose keys are copied into an object of their own so JsonReader can read them with
    // its usual type and range errors. Finish is not needed, as the entity's keys were checked in
    // the first pass.
    Json pose = Json::object();
    for (const char* k : {"position", "rotation", "scale"})
      if (ej.contains(k)) pose[k] = ej[k];
    Transform& t = b.entity->GetTransform();
    // Starting from the current values means a key missing from the file keeps what the new
    // transform had.
    Vec3 pos = t.LocalPosition(), scale = t.LocalScale();
    Quat rot = t.LocalRotation();
    JsonReader poseReader(ctx, pose, place);
    poseReader.Visit("position", pos);
    poseReader.Visit("rotation", rot);
    poseReader.Visit("scale", scale);
    t.SetLocalPosition(pos);
    t.SetLocalRotation(rot);
    t.SetLocalScale(scale);

    auto comps = ej.find("components");
    if (comps == ej.end()) continue;
    if (!comps->is_array()) throw place.Error("components", "expected a list");
    for (size_t ci = 0; ci < comps->size(); ++ci) {
      const Json& cj = (*comps)[ci];
      std::string at = place.Describe("components[" + std::to_string(ci) + "]");
      if (!cj.is_object() || !cj.contains("type") || !cj["type"].is_string())
        throw LoadError(at + ": a component needs a \"type\"");
      std::string type = cj["type"].get<std::string>();
      const TypeInfo* info = ctx.world->Types().Find(type);
      // Component and asset types share one registry, so a data asset's name is found there too
      // and has to be turned away.
      if (!info || info->isAsset) throw LoadError(at + ": unknown component type \"" + type + "\"");
      for (auto& [key, v] : cj.items())
        if (key != "type" && key != "fields" && key != "enabled")
          throw LoadError(at + ": unknown component key \"" + key + "\"");
      Component* c = b.entity->AddComponentInstance(info->createComponent());
      if (auto en = cj.find("enabled"); en != cj.end()) {
        if (!en->is_boolean()) throw LoadError(at + ".enabled: expected a bool");
        c->SetEnabled(en->get<bool>());
      }
      // Without "fields" the component still goes through Fields with an empty object, so the
      // checks it queues there are not lost.
      static const Json kEmpty = Json::object();
      const Json* fields = &kEmpty;
      if (auto f = cj.find("fields"); f != cj.end()) {
        if (!f->is_object()) throw LoadError(at + ".fields: expected an object");
        fields = &*f;
      }
      Place cplace = place;
      cplace.owner = type;
      JsonReader reader(ctx, *fields, cplace);
      try {
        c->Fields(reader);
      } catch (const LoadError& e) {
        // A component that checks its own values knows the field, not the file and entity.
        std::string m = e.what();
        // A message that already begins with the file's label came from the reader and is
        // complete. A bare "speed must be positive" from the component itself goes on to become
        // "level.json, entity 12 (Door), speed must be positive".
        if (m.rfind(label, 0) == 0) throw;
        // A fault in another file it reads (a material) keeps that file's place.
        LoadPlace where = e.Place().file.empty() ? LoadPlace{label, 0, 0, place.entityId, type} : e.Place();
        throw LoadError(place.Describe("") + ", " + m, where);
      }
      reader.Finish();
    }
  }
  return built;
}

// Reads only the "fields" part of `doc`; a missing one counts as empty. The context has no scene
// and no ids, so entity links cannot be resolved here.
void ReadAssetFields(World& world, DataAsset& asset, const Json& doc, const std::string& label) {
  ReadContext ctx(&world);
  static const Json kEmpty = Json::object();
  const Json* fields = &kEmpty;
  if (auto f = doc.find("fields"); f != doc.end()) {
    if (!f->is_object()) throw LoadError(label + ": \"fields\" must be an object");
    fields = &*f;
  }
  JsonReader reader(ctx, *fields, Place{label, 0, "", asset.TypeName()});
  asset.Fields(reader);
  reader.Finish();
  // Tested before ResolveRefs, which would otherwise complain of an entity that does not exist and
  // hide the real reason.
  if (!ctx.refs.empty()) throw LoadError(ctx.refs.front().where + ": a data asset cannot refer to scene entities");
  // No references are left at this point, so this only runs the queued checks.
  ResolveRefs(ctx);
}

void LoadSceneJson(World& world, Scene& scene, const Json& doc, const std::string& label) {
  // Layer names come from the project file: a broken one is named, not the scene.
  if (const LoadError* project = world.ProjectError()) throw *project;
  if (!doc.is_object()) throw LoadError(label + ": a scene file must be a JSON object");
  // "sequences", "tweens", "listing" and the registered dump sections are let through and then
  // left unread, so a dump can be loaded as a scene.
  for (auto& [key, v] : doc.items())
    if (key != "scene" && key != "entities" && key != "settings" && key != "assets" && key != "sequences" &&
        key != "tweens" && key != "listing" && !DumpSections().count(key))
      throw LoadError(label + ": unknown top-level key \"" + key + "\"");
  // Data assets as they stood in a dump. They are shared with the running scene: checked on a
  // copy first, and written only once the whole file has been read.
  struct AssetValues {
    // The shared asset to write at the end, and its values as a pointer into `doc`, which stays
    // alive for the whole call.
    DataAsset* asset;
    const Json* fields;
    std::string where;
  };
  std::vector<AssetValues> assetValues;
  if (auto a = doc.find("assets"); a != doc.end()) {
    if (!a->is_object()) throw LoadError(label + ": \"assets\" must be an object");
    for (auto& [name, aj] : a->items()) {
      DataAsset& asset = world.Assets().LoadDataAsset(world, name);
      std::string where = label + ", asset " + name;
      if (const TypeInfo* info = world.Types().Find(asset.TypeName()); info && info->createAsset) {
        // A new object of the same type takes the values first and is then dropped. A bad value
        // throws here, while the shared asset is still untouched.
        auto copy = info->createAsset();
        ReadAssetFields(world, *copy, aj, where);
      }
      assetValues.push_back({&asset, &aj, std::move(where)});
    }
  }
  if (auto s = doc.find("settings"); s != doc.end()) {
    if (!s->is_object()) throw LoadError(label + ": \"settings\" must be an object");
    for (auto& [section, v] : s->items()) {
      auto read = SettingsReaders().find(section);
      if (read == SettingsReaders().end())
        throw LoadError(label + ", settings." + section + ": unknown settings section (navigation, render)",
                        LoadPlace{label, 0, 0, 0, "settings." + section});
      // Read here even where nothing uses it (headless runs skip the renderer); the scene keeps
      // the values as read, so a dump shows what is in effect.
      std::string text = v.dump();
      // What the scene keeps is the text the reader returns, not necessarily what the file held.
      // With a null reader the two are the same.
      scene.SetSettingsSection(section, read->second ? read->second(text, label) : text);
    }
  }
  ReadContext ctx(&world, &scene);
  auto ents = doc.find("entities");
  // An object without entities is a wrong file, not an empty level.
  if (ents == doc.end()) throw LoadError(label + ": a scene needs \"entities\" (a list, empty for an empty scene)");
  // The file's ids are kept, unlike in a template, so the ids in a dump stay the same after a
  // reload.
  BuildEntities(ctx, *ents, label, false);
  ResolveRefs(ctx);
  for (auto& v : assetValues) ReadAssetFields(world, *v.asset, *v.fields, v.where);
}

}  // namespace

// A later call for the same kind replaces the earlier checker. It is asked only about names that
// are not empty and have passed the path test.
void SetAssetNameChecker(AssetKind kind, std::function<bool(World&, const std::string&)> exists) {
  Checkers()[kind] = std::move(exists);
}

// Registering a section name that is not yet known also makes it legal in scene files. The reader
// gets the section's JSON text and the file label, and returns the text the scene is to keep.
void SetSettingsReader(const std::string& section, std::function<std::string(const std::string&, const std::string&)> read) {
  SettingsReaders()[section] = std::move(read);
}

// The function returns JSON text. WriteScene leaves the section out when that text does not parse
// or is empty.
void SetDumpSection(const std::string& key, std::function<std::string(const World&)> write) {
  DumpSections()[key] = std::move(write);
}

// Reads a plain struct with no world behind it. Layer names, templates and non-null references are
// therefore refused, while numeric masks and asset names still work.
void ReadFields(const std::string& text, const std::string& file, const std::string& owner,
                const std::function<void(FieldVisitor&)>& fields) {
  Json doc = Parse(text, file);
  Place place{file, 0, "", owner};
  if (!doc.is_object()) throw place.Error("", "expected an object");
  ReadContext ctx(nullptr);
  JsonReader reader(ctx, doc, place);
  fields(reader);
  reader.Finish();
  ResolveRefs(ctx);
}

void LineColumn(const std::string& text, size_t offset, int& line, int& column) {
  line = 1;
  column = 1;
  for (size_t i = 0; i < offset && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
}

// The path doubles as the label that error messages start with.
void LoadScene(World& world, Scene& scene, const std::string& path) {
  std::string text = ReadText(path);
  LoadSceneJson(world, scene, Parse(text, path), path);
}

// For text that did not come from disk; `label` takes the file's place in messages.
void LoadSceneFromText(World& world, Scene& scene, const std::string& text, const std::string& label) {
  LoadSceneJson(world, scene, Parse(text, label), label);
}

Entity* InstantiateTemplate(World& world, Scene& scene, const std::string& name, Entity* parent) {
  return BuildTemplate(world, scene, name, parent);
}

namespace {
// Clones a template into `scene` and returns its root. The parsed file is shared between clones,
// and the entities get fresh ids, so the same template can be placed many times.
Entity* BuildTemplate(World& world, Scene& scene, const std::string& name, Entity* parent) {
  std::string path = world.Assets().TemplatePath(name);
  const Json& doc = LoadTemplateFile(world, name).doc;
  if (!doc.is_object() || !doc.contains("entities")) throw LoadError(path + ": a template needs \"entities\"");
  for (auto& [key, v] : doc.items())
    if (key != "entities" && key != "template") throw LoadError(path + ": unknown top-level key \"" + key + "\"");
  ReadContext ctx(&world, &scene);
  auto built = BuildEntities(ctx, doc["entities"], path, true);
  // ctx.ids holds only this clone's entities, so a reference inside a template cannot reach out
  // into the scene.
  ResolveRefs(ctx);
  Entity* root = nullptr;
  for (auto& b : built) {
    if (b.fileParent) continue;
    // The caller gets one pointer for the whole clone, so a second root would be left where nobody
    // could move or attach it.
    if (root) throw LoadError(path + ": a template must have exactly one root entity");
    root = b.entity;
  }
  // Only an empty list gets here: loops and missing parents were refused in BuildEntities, so a
  // list with entities has at least one root.
  if (!root) throw LoadError(path + ": a template must have a root entity");
  if (parent) root->SetParent(parent, false);
  return root;
}
}  // namespace

// The caller has already made the asset object, so "type" is merely allowed as a key here and only
// "fields" is read into it.
void LoadDataAssetFields(World& world, DataAsset& asset, const std::string& path, const std::string& text) {
  Json doc = Parse(text, path);
  if (!doc.is_object()) throw LoadError(path + ": a data asset must be a JSON object");
  for (auto& [key, v] : doc.items())
    if (key != "type" && key != "fields") throw LoadError(path + ": unknown top-level key \"" + key + "\"");
  ReadAssetFields(world, asset, doc, path);
}

// ---------------------------------------------------------------------------------------------
// Writing.

namespace {

// JSON has no notation for infinity or NaN, so those are written as 0.
Json FloatJson(float v) {
  // The shortest text that reads back as the same float, so dumps stay readable and exact.
  if (!std::isfinite(v)) return 0.0;
  // Widening 0.1f directly would print 0.10000000149011612. Going through the text "0.1" gives the
  // double that prints as 0.1 and still reads back as the same float.
  return std::strtod(FormatShortest(v).c_str(), nullptr);
}

// The counterpart of JsonReader: it takes the same visits and stores each value under its name in
// the object on top of the stack. The visitor interface passes fields by mutable reference, but
// they are only read here. The target object must outlive the writer.
class JsonWriter final : public FieldVisitor {
 public:
  JsonWriter(const World* world, Json& out) : world_(world) { stack_.push_back(&out); }

  void Visit(const char* name, bool& v) override { Put(name, v); }
  void Visit(const char* name, int& v) override { Put(name, v); }
  void Visit(const char* name, float& v) override { Put(name, FloatJson(v)); }
  void Visit(const char* name, std::string& v) override { Put(name, v); }
  void Visit(const char* name, Vec2& v) override { Put(name, Json::array({FloatJson(v.x), FloatJson(v.y)})); }
  void Visit(const char* name, Vec3& v) override {
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z)}));
  }
  void Visit(const char* name, Quat& v) override {
    Put(name, Json::array({FloatJson(v.x), FloatJson(v.y), FloatJson(v.z), FloatJson(v.w)}));
  }
  void Visit(const char* name, Color& v) override {
    Put(name, Json::array({FloatJson(v.r), FloatJson(v.g), FloatJson(v.b), FloatJson(v.a)}));
  }
  void Visit(const char* name, LayerMask& v) override {
    Json names = Json::array();
    for (int i = 0; i < 32; ++i) {
      if (!v.Contains(i)) continue;
      static const std::string kNone;
      const std::string& n = world_ ? world_->Layers().LayerToName(i) : kNone;
      // One set layer without a name makes the whole mask a number, since a list of names could
      // not carry that bit. Without a world this happens for any mask that is not empty; an empty
      // mask becomes an empty list.
      if (n.empty()) {
        Put(name, static_cast<int64_t>(v.bits));
        return;
      }
      names.push_back(n);
    }
    Put(name, names);
  }
  void Visit(const char* name, TemplateRef& v) override {
    Put(name, v.name.empty() ? Json(nullptr) : Json{{"template", v.name}});
  }
  void VisitAssetName(const char* name, std::string& v, AssetKind) override { Put(name, v); }
  void VisitRef(const char* name, const RefSlot& slot) override {
    Object* target = slot.get(slot.ref);
    if (!target) {
      Put(name, nullptr);
      return;
    }
    if (slot.kind == RefKind::Asset) {
      Put(name, Json{{"asset", static_cast<DataAsset*>(target)->AssetName()}});
    } else if (slot.kind == RefKind::Entity) {
      Put(name, Json{{"entity", static_cast<Entity*>(target)->Id()}});
    } else {
      auto* c = dynamic_cast<Component*>(target);
      Json j{{"entity", c->GetEntity().Id()}};
      // Counts the accepted components ahead of the target, so the second Door on an entity gets
      // index 1. An index of 0 is left out, which ResolveRefs reads as the first match.
      int index = 0;
      for (auto& other : c->GetEntity().Components()) {
        if (other.get() == c) break;
        if (slot.accepts(other.get())) ++index;
      }
      if (index) j["index"] = index;
      Put(name, j);
    }
  }
  void VisitList(const char* name, ListSlot& list) override {
    Json arr = Json::array();
    for (size_t i = 0; i < list.Size(); ++i) {
      // Elements write themselves under a name, so each one gets a throwaway object and only its
      // "item" goes into the array. The pointer is popped before the holder goes out of scope.
      Json holder = Json::object();
      stack_.push_back(&holder);
      list.VisitElement(i, *this, "item");
      stack_.pop_back();
      arr.push_back(holder["item"]);
    }
    Put(name, arr);
  }
  bool BeginStruct(const char* name) override {
    // The struct is written even when it has no fields, hence the constant true. The pointer stays
    // good because nothing is added to the enclosing object until EndStruct.
    Json& obj = (*stack_.back())[name] = Json::object();
    stack_.push_back(&obj);
    return true;
  }
  void EndStruct() override { stack_.pop_back(); }

 private:
  void Put(const char* name, Json v) { (*stack_.back())[name] = std::move(v); }
  const World* world_;  // null: masks are written as numbers
  std::vector<Json*> stack_;
};

// Uses the key names BuildEntities reads. The rotation goes out as four numbers, which avoids a
// detour through Euler angles.
Json PoseJson(Vec3 p, Quat r, Vec3 s) {
  return Json{{"position", Json::array({FloatJson(p.x), FloatJson(p.y), FloatJson(p.z)})},
              {"rotation", Json::array({FloatJson(r.x), FloatJson(r.y), FloatJson(r.z), FloatJson(r.w)})},
              {"scale", Json::array({FloatJson(s.x), FloatJson(s.y), FloatJson(s.z)})}};
}

}  // namespace

// The counterpart of ReadFields, also without a world: layer masks come out as numbers, which
// ReadFields can take back.
std::string WriteFields(const std::function<void(FieldVisitor&)>& fields) {
  Json out = Json::object();
  JsonWriter w(nullptr, out);
  fields(w);
  return out.dump();
}

// Writes the live state, not the file it came from. LoadSceneJson can read the result back, so a
// key added here must be accepted there too.
std::string WriteScene(const World& world, const Scene& scene) {
  Json doc = Json::object();
  doc["scene"] = scene.Name();
  if (!scene.SettingsSections().empty()) {
    Json settings = Json::object();
    // Parsing with exceptions off gives a discarded value for bad text instead of throwing in the
    // middle of a dump.
    for (auto& [k, v] : scene.SettingsSections()) settings[k] = Json::parse(v, nullptr, false);
    doc["settings"] = settings;
  }
  Json assets = Json::object();
  // Covers the assets loaded in the world, whether or not this scene refers to them, because their
  // values may have changed during play.
  for (auto& [name, asset] : world.Assets().Loaded()) {
    Json fields = Json::object();
    JsonWriter w(&world, fields);
    asset->Fields(w);
    assets[name] = Json{{"type", asset->TypeName()}, {"fields", fields}};
  }
  if (!assets.empty()) doc["assets"] = assets;
  for (auto& [key, write] : DumpSections()) {
    Json section = Json::parse(write(world), nullptr, false);
    if (!section.is_discarded() && !section.empty()) doc[key] = section;
  }
  Json ents = Json::array();
  // Parents before children, in hierarchy order, so a reload rebuilds the same child order.
  std::vector<Entity*> order;
  std::vector<Entity*> stack;
  auto roots = scene.Roots();
  // Pushed in reverse so the first root is popped first. Roots A (children C, D) and B give the
  // order A, C, D, B.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it) stack.push_back(*it);
  while (!stack.empty()) {
    Entity* e = stack.back();
    stack.pop_back();
    // Skipping here also skips everything below the entity, since its children have not been
    // pushed yet.
    if (!e->IsAlive()) continue;
    order.push_back(e);
    const auto& ch = e->GetTransform().Children();
    for (auto it = ch.rbegin(); it != ch.rend(); ++it) stack.push_back(*it);
  }
  for (Entity* e : order) {
    const Transform& t = e->GetTransform();
    Json ej = Json::object();
    ej["id"] = e->Id();
    ej["name"] = e->Name();
    ej["tag"] = e->Tag();
    const std::string& layerName = world.Layers().LayerToName(e->Layer());
    // Names survive a renumbering of layers; a layer without a name falls back to its number.
    // BuildEntities accepts both.
    ej["layer"] = layerName.empty() ? Json(e->Layer()) : Json(layerName);
    ej["active"] = e->ActiveSelf();
    ej["activeInHierarchy"] = e->ActiveInHierarchy();
    ej["parent"] = e->Parent() ? e->Parent()->Id() : 0;
    Json pose = PoseJson(t.LocalPosition(), t.LocalRotation(), t.LocalScale());
    for (auto& [k, v] : pose.items()) ej[k] = v;
    Json worldPose = PoseJson(t.Position(), t.Rotation(), t.LossyScale());
    // The world scale is passed only to fill the argument and removed again, so the entry holds
    // just position and rotation.
    worldPose.erase("scale");
    ej["world"] = worldPose;
    Json comps = Json::array();
    for (auto& c : e->Components()) {
      if (!c->IsAlive()) continue;
      Json cj = Json::object();
      cj["type"] = c->TypeName();
      // Written only when off; on loading, a missing key leaves the component as it was created.
      if (!c->Enabled()) cj["enabled"] = false;
      Json fields = Json::object();
      JsonWriter w(&world, fields);
      c->Fields(w);
      cj["fields"] = fields;
      comps.push_back(cj);
    }
    ej["components"] = comps;
    ents.push_back(ej);
  }
  doc["entities"] = ents;
  // What is running right now; informational, ignored when the dump is loaded back.
  Json seqs = Json::array();
  for (auto& l : world.Sequences().Listing()) {
    Json sj{{"owner", l.owner}, {"waitsFor", l.waitsFor}};
    if (l.until > 0) sj["until"] = l.until;
    seqs.push_back(sj);
  }
  doc["sequences"] = seqs;
  // A null key means the system has nothing to list. For the dump to load back, the key must be
  // one LoadSceneJson accepts, such as "tweens" or "listing".
  for (auto& sys : world.Systems()) {
    const char* key = sys->DebugListingKey();
    if (!key) continue;
    std::vector<std::string> lines;
    sys->AppendDebugListing(lines);
    doc[key] = lines;
  }
  return doc.dump(2) + "\n";
}

}  // namespace Platform::SceneFile
