/*
 * Checks a loaded scene for objects, references and placements the game relies on, and reports
 * each problem as a LevelFault. LevelValidator::Check makes one Checker, which holds the scene,
 * the growing fault list and the caller's notes, and runs its checks in turn; three of them run
 * only for a level. Game classes are mostly found by type name and their fields read through
 * FieldProbe, while WeatherSetting is used through its C++ members. Faults make a file fail; notes
 * only say which checks were skipped because a class is not registered. Format turns one fault
 * into a line of text.
 */
#include "level_tool/level_validator.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/house/weather_setting.h"
#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_mesh.h"
#include "platform/navigation/navigation_system.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/capsule_collider.h"
#include "platform/physics/character_body.h"
#include "platform/physics/sphere_collider.h"
#include "platform/ui/image.h"
#include "platform/ui/text_label.h"

namespace LevelTool {

using Platform::Component;
using Platform::Entity;
using Platform::Scene;
using Platform::Vec3;

namespace {

// ---------------------------------------------------------------------------------------------
// Reading a script's field by name, whatever its class: the validator checks classes that are
// written elsewhere, through the one field declaration every script has.

struct FieldValue {
  // Stays false when the class declares no field of the wanted name. Callers test it first, so an
  // undeclared field is passed over in silence and a declared but unset one is a fault.
  bool found = false;
  std::string text;                 // scalars, strings, asset and template names
  Platform::Object* ref = nullptr;  // references
  bool isRef = false;
  // Unset elements keep their place, with a null ref or empty text, so an index here is the index
  // in the scene's list.
  std::vector<FieldValue> items;    // lists
};

// Is shown every field of a component and keeps the one whose name matches. Scalars become text: a
// bool reads "true" or "false", and the float 0.5 reads "0.500000". Both the name and the result
// are held by reference and must outlive the probe.
class FieldProbe final : public Platform::FieldVisitor {
 public:
  FieldProbe(const std::string& name, FieldValue& out) : name_(name), out_(out) {}

  void Visit(const char* n, bool& v) override { Put(n, v ? "true" : "false"); }
  void Visit(const char* n, int& v) override { Put(n, std::to_string(v)); }
  void Visit(const char* n, float& v) override { Put(n, std::to_string(v)); }
  void Visit(const char* n, std::string& v) override { Put(n, v); }
  // For this and the next four types only the presence of the field is recorded; the text stays
  // empty, so it must not be read as "not set".
  void Visit(const char* n, Platform::Vec2&) override { Put(n, ""); }
  void Visit(const char* n, Platform::Vec3&) override { Put(n, ""); }
  void Visit(const char* n, Platform::Quat&) override { Put(n, ""); }
  void Visit(const char* n, Platform::Color&) override { Put(n, ""); }
  void Visit(const char* n, Platform::LayerMask&) override { Put(n, ""); }
  void Visit(const char* n, Platform::TemplateRef& v) override { Put(n, v.name); }
  void VisitAssetName(const char* n, std::string& v, Platform::AssetKind) override { Put(n, v); }
  void VisitRef(const char* n, const Platform::RefSlot& slot) override {
    if (FieldValue* f = Slot(n)) {
      f->ref = slot.get(slot.ref);
      f->isRef = true;
    }
  }
  // The elements are visited under the list's own name, and inList_ makes Slot append them to
  // items instead of overwriting the result. found is set before the loop, so an empty list counts
  // as found with no items. The test of inList_ at the top turns away a list nested in this one.
  void VisitList(const char* n, Platform::ListSlot& list) override {
    if (inList_ || name_ != n) return;
    out_.found = true;
    inList_ = true;
    for (size_t i = 0; i < list.Size(); ++i) list.VisitElement(i, *this, n);
    inList_ = false;
  }
  bool BeginStruct(const char*) override { return false; }
  void EndStruct() override {}

 private:
  // Null for any field but the wanted one, which makes the visit do nothing. Inside a list the
  // pointer leads into items, and the next append may move that storage, so it must be used at
  // once and not kept.
  FieldValue* Slot(const char* n) {
    if (name_ != n) return nullptr;
    if (inList_) {
      FieldValue item;
      item.found = true;
      return &out_.items.emplace_back(std::move(item));
    }
    out_.found = true;
    return &out_;
  }
  void Put(const char* n, std::string text) {
    if (FieldValue* f = Slot(n)) f->text = std::move(text);
  }
  const std::string& name_;
  FieldValue& out_;
  bool inList_ = false;
};

// Text is copied into the result, but ref still points at the scene's own object and is good only
// while the scene lives.
FieldValue Read(Component& c, const std::string& field) {
  FieldValue v;
  FieldProbe probe(field, v);
  c.Fields(probe);
  return v;
}

// A reference field may hold an entity or one of its components; both lead to the entity. A null
// reference gives null, since dynamic_cast passes null through.
Entity* RefEntity(Platform::Object* o) {
  if (auto* e = dynamic_cast<Entity*>(o)) return e;
  if (auto* c = dynamic_cast<Component*>(o)) return &c->GetEntity();
  return nullptr;
}

bool Known(const std::string& type) { return Platform::TypeRegistry::Global().Find(type) != nullptr; }

// Components of a registered type name, on active entities unless asked otherwise.
std::vector<Component*> All(const Scene& scene, const std::string& type, bool includeInactive = false) {
  // The result has one entry per component, in scene order, so an entity carrying the class twice
  // appears twice.
  std::vector<Component*> out;
  for (auto& e : scene.Entities()) {
    if (!includeInactive && !e->ActiveInHierarchy()) continue;
    for (auto& c : e->Components())
      if (c->TypeName() == type) out.push_back(c.get());
  }
  return out;
}

// Gives the first match and ignores whether the entity is active; callers that care must test that
// themselves.
Component* On(const Entity& e, const std::string& type) {
  for (auto& c : e.Components())
    if (c->TypeName() == type) return c.get();
  return nullptr;
}

// Depth first, starting with the root itself. Inactive children are searched too, so a panel that
// starts hidden still shows what it holds.
Component* InHierarchyOf(const Entity& root, const std::string& type) {
  if (Component* c = On(root, type)) return c;
  for (Entity* child : root.GetTransform().Children())
    if (Component* c = InHierarchyOf(*child, type)) return c;
  return nullptr;
}
bool InHierarchy(const Entity& root, const std::string& type) { return InHierarchyOf(root, type) != nullptr; }

// Counts active entities, the root included, and not components: an entity with two of the class
// adds 1. Compare InHierarchyOf, which also accepts inactive ones.
int CountBelow(const Entity& root, const std::string& type) {
  int n = On(root, type) && root.ActiveInHierarchy() ? 1 : 0;
  for (Entity* child : root.GetTransform().Children()) n += CountBelow(*child, type);
  return n;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// ---------------------------------------------------------------------------------------------

class Checker {
 public:
  Checker(Scene& scene, std::vector<std::string>& notes) : scene_(scene), notes_(notes) {}

  std::vector<LevelFault> faults;

  // With a null entity the fault gets id 0 and an empty name, which Format prints as "scene". This
  // form is for things that are missing altogether or that belong to a template file.
  void Fault(const Entity* e, std::string field, std::string what) {
    faults.push_back({e ? e->Id() : 0, e ? e->Name() : std::string(), std::move(field), std::move(what)});
  }
  // The field is prefixed with the class, as in "GameManager.s_CutScenes"; an empty field leaves
  // the class name alone.
  void Fault(const Component& c, const std::string& field, std::string what) {
    Fault(&c.GetEntity(), c.TypeName() + (field.empty() ? "" : "." + field), std::move(what));
  }
  // A check of a class the game does not have is skipped, and said so.
  bool Require(const std::string& type, const std::string& check) {
    if (Known(type)) return true;
    notes_.push_back("skipped: " + check + " (" + type + " is not a class of this build)");
    return false;
  }

  void Partners();
  void MainDoor();
  void Placement();
  void SpawnPointsClear();
  void Navigation();
  void Items();
  void Weather();
  void Piano();
  void PostProcess(bool isLevel);

 private:
  // Exactly one active instance of a class in the level.
  Component* One(const std::string& type, const std::string& what) {
    // Null means the class is unknown (a note) or absent (a fault), and callers then skip whatever
    // hangs on it. With several, a single fault is put on the second one and the first is
    // returned, so later checks look at the instance the game uses. Only active entities count.
    if (!Require(type, what)) return nullptr;
    auto found = All(scene_, type);
    if (found.empty()) {
      Fault(nullptr, type, "not present: the level must provide " + what);
      return nullptr;
    }
    if (found.size() > 1)
      Fault(&found[1]->GetEntity(), type,
            std::to_string(found.size()) + " in the level; the game uses the first only (" + what + ")");
    return found[0];
  }
  void ItemRoot(const Entity* e, const std::string& itemName, const std::string& where, bool hasBody, bool hasItemScript,
                const std::string& objectName, bool hasParticles);
  std::vector<Entity*> SpawnPoints();

  Scene& scene_;
  std::vector<std::string>& notes_;
};

// A missing object gives one fault and the checks that depend on it are left out: without
// Cross_Input, for example, nothing is said about TouchPad. Require stands first in each
// condition, so a class that is not registered gives a note instead of a fault.
void Checker::Partners() {
  Entity* player = scene_.FindWithTag("Player");
  if (!player) Fault(nullptr, "tag \"Player\"", "not present: the level must provide the player");
  else if (Require("Movement", "the player's movement") && !On(*player, "Movement"))
    Fault(player, "Movement", "not present: the player must carry Movement");

  if (Component* input = One("Cross_Input", "the input state")) {
    if (Require("TouchPad", "the touch reader") && !On(input->GetEntity(), "TouchPad"))
      Fault(&input->GetEntity(), "TouchPad",
            "not present: the touch reader must share the input state's entity");
    for (const char* key : {"Hot_Key", "Unlock_Key"})
      if (Require(key, std::string("the on-screen key ") + key) && All(scene_, key).empty())
        Fault(nullptr, key, "not present: the input state looks the on-screen key up when created");
  }

  if (Component* manager = One("GameManager", "the game manager")) {
    if (FieldValue intro = Read(*manager, "s_CutScenes"); intro.found && !intro.ref)
      Fault(*manager, "s_CutScenes", "not set: the day intro's data asset must exist");
    if (FieldValue panel = Read(*manager, "g_Extra_Life_Ui"); panel.found) {
      // The field may refer to the panel's entity or to a component on it; RefEntity accepts both,
      // and the searches below start from that entity.
      Entity* ui = RefEntity(panel.ref);
      if (!ui) {
        Fault(*manager, "g_Extra_Life_Ui", "not set: the extra-life panel must exist");
      } else {
        if (Require("Setup_Extra_Life_UI", "the extra-life panel's script")) {
          Component* setup = InHierarchyOf(*ui, "Setup_Extra_Life_UI");
          if (!setup) Fault(ui, "Setup_Extra_Life_UI", "not present: the extra-life panel must carry it");
          else if (FieldValue btn = Read(*setup, "_Get_Extra_Life_BTN"); btn.found && !btn.ref)
            Fault(*setup, "_Get_Extra_Life_BTN", "not set: the panel shows and hides its button");
        }
        if (Require("BTN_Get_Extra_Life", "the extra-life button") && !InHierarchy(*ui, "BTN_Get_Extra_Life"))
          Fault(ui, "BTN_Get_Extra_Life", "not present: the extra-life panel must hold its button");
      }
    }
  }
  // The results of these three are not needed: One itself reports an absent or repeated instance.
  One("Ad_Manager", "the advertising manager");
  One("Garage_Shutter", "the garage shutter");
  One("CSGO_Escape", "the bomb");

  if (Require("AI_BASE_CLASS", "the enemy")) {
    // The enemy may start switched off (Practice), so inactive ones count too.
    auto enemies = All(scene_, "AI_BASE_CLASS", true);
    // One is not used here because it sees active entities only. No enemy gives a fault on the
    // scene, two or more give one on the second enemy.
    if (enemies.size() != 1)
      Fault(enemies.empty() ? nullptr : &enemies[1]->GetEntity(), "AI_BASE_CLASS",
            enemies.empty() ? "not present: the level must contain the enemy (deactivated in Practice, never removed)"
                            : std::to_string(enemies.size()) + " enemies; the game manager drives the first only");
    for (Component* e : enemies)
      if (FieldValue v = Read(*e, "_Value"); v.found && !v.ref) Fault(*e, "_Value", "not set: the enemy's agent settings must exist");
  }
  if (scene_.FindAllWithTag("Patrol_Point").empty())
    Fault(nullptr, "tag \"Patrol_Point\"", "not present: the enemy needs at least one patrol point");

  Entity* blast = scene_.FindByName("Blast_Text");
  if (!blast) Fault(nullptr, "name \"Blast_Text\"", "not present: the bomb's countdown label must exist, active");
  else if (!blast->GetComponent<Platform::TextLabel>()) Fault(blast, "TextLabel", "not present: \"Blast_Text\" must carry a label");
}

// Two separate things must hold: the locks are in place below the door, and the door's own fields
// refer to something. A door can pass the first and fail the second, so both are tested.
void Checker::MainDoor() {
  Component* door = One("Main_Door_Controller", "the main door");
  if (!door) return;
  const Entity& e = door->GetEntity();
  for (const char* lock : {"PadLock", "Code_Lock", "Remote_Lock"}) {
    // Only active locks are counted, so a lock that is present but switched off is reported as 0.
    int n = CountBelow(e, lock);
    if (n != 1) Fault(&e, lock, std::to_string(n) + " below the main door; it must hold exactly one");
  }
  for (const char* field : {"s_PadLock", "s_Code_Lock", "s_Remote_Lock"})
    if (FieldValue v = Read(*door, field); v.found && !v.ref)
      Fault(*door, field, "not set: run house-escape-level prepare --run Main_Door_Controller.Get_Chains");
}

// Both members are names of GameManager fields, read by name through Read: one lists the spawn
// points, the other the templates to put on them.
struct Group {
  const char* points;
  const char* templates;
};
// In the order the game manager fills them.
constexpr Group kGroups[] = {{"_Big_Object_Spown_Point", "_Big_Object"},
                             {"_Small_Object_Spown_Point", "_Small_Object"},
                             {"_House_Inside_Object_Spown_Point", "_House_Inside_Objects"},
                             {"_Shotgun_Spown_Point", "_Shotgun"}};

// Checks for each group that enough spawn points are left when its turn comes. The groups are
// walked in filling order while earlier and earlierItems collect the points and item counts of
// those already passed, so the order of kGroups affects the result.
void Checker::Placement() {
  auto managers = All(scene_, "GameManager");
  if (managers.empty()) return;
  Component& manager = *managers[0];
  // A point listed in several groups takes one item at most: in the worst case every shared
  // point has gone to an earlier group, and a group with too few left draws for ever.
  std::set<Entity*> earlier;
  int earlierItems = 0;
  for (const Group& g : kGroups) {
    FieldValue points = Read(manager, g.points), templates = Read(manager, g.templates);
    // A group whose fields are not both declared is skipped and adds nothing to the totals for
    // later groups.
    if (!points.found || !templates.found) continue;
    // A set, so a point listed twice in the same group counts as one place.
    std::set<Entity*> own;
    for (size_t i = 0; i < points.items.size(); ++i) {
      Entity* p = RefEntity(points.items[i].ref);
      std::string field = std::string(g.points) + "[" + std::to_string(i) + "]";
      if (!p) {
        Fault(manager, field, "not set");
        continue;
      }
      // There is no continue here: an inactive point gets its own fault but still counts as
      // usable, so it does not cause a shortage fault as well.
      if (!p->ActiveInHierarchy()) Fault(manager, field, "entity " + std::to_string(p->Id()) + " (" + p->Name() + ") is inactive");
      Component* sp = On(*p, "SpownPoint");
      if (!sp) {
        Fault(p, "SpownPoint", "not present: listed in GameManager." + std::string(g.points));
        continue;
      }
      // The probe writes a bool as "true" or "false". If the class has no such field the text is
      // empty and the point is accepted.
      if (Read(*sp, "isSpown").text == "true") {
        Fault(*sp, "isSpown", "true in the level: the point never takes an item");
        continue;
      }
      own.insert(p);
    }
    int shared = 0;
    for (Entity* p : own) shared += earlier.count(p) ? 1 : 0;
    // Earlier groups can take no more shared points than they have items, hence the minimum. With
    // 5 own points, 2 of them shared, and 3 earlier items, free is 5 - min(2, 3) = 3, so 4
    // templates are a fault. With only 1 earlier item, free is 4 and the same group passes.
    int free = static_cast<int>(own.size()) - std::min(shared, earlierItems);
    int wanted = 0;
    for (size_t i = 0; i < templates.items.size(); ++i) {
      if (templates.items[i].text.empty()) Fault(manager, std::string(g.templates) + "[" + std::to_string(i) + "]", "not set");
      // Counted even when the entry is not set, so the length of the list decides how many points
      // are wanted.
      ++wanted;
    }
    if (free < wanted)
      Fault(manager, g.points,
            std::to_string(wanted) + " templates but only " + std::to_string(free) +
                " spawn points sure to be free in its turn (" + std::to_string(own.size()) + " usable, " +
                std::to_string(std::min(shared, earlierItems)) + " may go to earlier groups); the placement would never end");
    // Added only after the group has been judged; done sooner, every point of the group would
    // count as shared with itself.
    earlier.insert(own.begin(), own.end());
    earlierItems += wanted;
  }
}

// Takes every active SpownPoint in the scene, whether or not a GameManager group lists it, so the
// position checks also work in scenes without a manager.
std::vector<Entity*> Checker::SpawnPoints() {
  std::vector<Entity*> out;
  for (Component* c : All(scene_, "SpownPoint")) out.push_back(&c->GetEntity());
  return out;
}

// Whether `p` lies inside the collider by more than `margin`.
bool Inside(Platform::Collider& c, Vec3 p, float margin) {
  const Platform::Transform& t = c.GetEntity().GetTransform();
  // The centre is subtracted in local space, before scaling. Multiplying by the scale then turns
  // the offset into world lengths, so margin means the same at any scale.
  Vec3 local = t.InverseTransformPoint(p) - c.Center();
  Vec3 s = t.LossyScale();
  // Absolute values, because a mirrored entity has a negative scale and would otherwise give a
  // negative half size that contains nothing.
  auto scaled = [&](Vec3 v) { return Vec3{v.x * std::fabs(s.x), v.y * std::fabs(s.y), v.z * std::fabs(s.z)}; };
  Vec3 d = scaled(local);  // world-sized offset from the centre, in the collider's axes
  if (auto* box = dynamic_cast<Platform::BoxCollider*>(&c)) {
    // Example: size 2 with scale 3 gives a half size of 3 on that axis, so with a margin of 0.01
    // an offset of 2.95 is inside and 2.995 is not.
    Vec3 half = scaled(box->Size()) * 0.5f;
    return std::fabs(d.x) < half.x - margin && std::fabs(d.y) < half.y - margin && std::fabs(d.z) < half.z - margin;
  }
  // A sphere stays round under uneven scale by taking the largest factor: radius 0.5 with scale
  // (1, 2, 1) becomes 1. The capsule's radius uses the same factor.
  float maxScale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  if (auto* sphere = dynamic_cast<Platform::SphereCollider*>(&c)) return d.Length() < sphere->Radius() * maxScale - margin;
  if (auto* capsule = dynamic_cast<Platform::CapsuleCollider*>(&c)) {
    int axis = capsule->Direction();
    float r = capsule->Radius() * maxScale;
    // Half the length of the capsule's inner line, between the centres of its round ends. Height 2
    // and radius 0.5 at scale 1 give 1 - 0.5 = 0.5. A capsule no taller than its diameter gives 0
    // and is treated as a sphere.
    float halfLine = std::max(0.0f, capsule->Height() * 0.5f * std::fabs(axis == 0 ? s.x : axis == 1 ? s.y : s.z) - r);
    float along = axis == 0 ? d.x : axis == 1 ? d.y : d.z;
    // Clamping finds the point of the inner line nearest to the offset. With halfLine 0.5, an
    // offset of 0.8 straight along the axis clamps to 0.5, and the remaining 0.3 is compared with
    // the radius less the margin.
    float clamped = std::clamp(along, -halfLine, halfLine);
    Vec3 axisOffset = axis == 0 ? Vec3{clamped, 0, 0} : axis == 1 ? Vec3{0, clamped, 0} : Vec3{0, 0, clamped};
    return (d - axisOffset).Length() < r - margin;
  }
  // Other collider types count as not containing the point, so no fault comes from them.
  return false;
}

void Checker::SpawnPointsClear() {
  // Lets a point rest on a surface or sink into it very slightly; without it, rounding could turn
  // a point lying on a table top into a fault.
  constexpr float kMargin = 0.01f;
  std::vector<Platform::Collider*> solids;
  // Triggers and character bodies are left out, so a point inside one of them is no fault.
  for (Platform::Collider* c : scene_.FindAll<Platform::Collider>())
    if (c->Enabled() && !c->IsTrigger() && !c->IsCharacterBody()) solids.push_back(c);
  for (Entity* p : SpawnPoints()) {
    Vec3 at = p->GetTransform().Position();
    for (Platform::Collider* c : solids) {
      // A collider on the spawn point's own entity is not held against it.
      if (&c->GetEntity() == p) continue;
      if (!Inside(*c, at, kMargin)) continue;
      Fault(p, "position", "inside the solid " + c->TypeName() + " of entity " + std::to_string(c->GetEntity().Id()) +
                               " (" + c->GetEntity().Name() + "): an item placed here is pushed out and ends embedded");
      // One fault per point is enough, even when several solids overlap there.
      break;
    }
  }
}

void Checker::Navigation() {
  Entity* player = scene_.FindWithTag("Player");
  auto patrol = scene_.FindAllWithTag("Patrol_Point");
  auto spawns = SpawnPoints();
  // With nothing to reach, both bakes are skipped, and so is the test of where the player stands.
  if (patrol.empty() && spawns.empty()) return;
  Platform::NavGeometry geometry;
  Platform::NavigationSystem::GatherSceneGeometry(scene_, geometry);
  Platform::NavBakeSettings enemySettings;
  std::string error;
  if (!Platform::NavigationSystem::SceneSettings(scene_, enemySettings, error)) {
    Fault(nullptr, "settings.navigation", error);
    return;
  }
  // The enemy walks the scene's mesh; the player is slimmer and fits where it does not, so
  // the items are checked on a mesh of the player's size.
  Platform::NavBakeSettings playerSettings = enemySettings;
  // Without a player, or without a CharacterBody on it, the enemy's radius and height stay in use
  // for the second mesh.
  if (auto* body = player ? player->GetComponent<Platform::CharacterBody>() : nullptr) {
    playerSettings.agentRadius = body->Radius();
    playerSettings.agentHeight = body->Height();
  }
  // Fine cells, so a doorway the player's body fits through is not closed by rounding.
  playerSettings.cellSize = std::min(playerSettings.cellSize, 0.05f);
  auto enemyMesh = Platform::NavMesh::Bake(geometry, enemySettings, error);
  // Baked only when the first bake succeeded, so error holds the message of the bake that failed.
  auto playerMesh = enemyMesh ? Platform::NavMesh::Bake(geometry, playerSettings, error) : nullptr;
  if (!enemyMesh || !playerMesh) {
    Fault(nullptr, "navmesh", "cannot be baked: " + error);
    return;
  }
  // A patrol point is walked to; a spawn point only needs an item on it to be in reach of a
  // player standing on the mesh (on a table, on a cabinet, in a box).
  const Vec3 kOnMesh{0.5f, 0.6f, 0.5f}, kItemReach{1.2f, 1.4f, 1.2f};
  // Finds the nearest mesh point within reach, then asks whether it connects to the player's start
  // on the same mesh. If there is no player, or the player is off that mesh, the second step is
  // skipped, which avoids a fault for every single point. The lookup must come before IsReachable
  // in the condition because it fills start.
  auto check = [&](const Platform::NavMesh& mesh, Entity* e, Vec3 reach, const char* what) {
    Vec3 start, at = e->GetTransform().Position(), onMesh;
    if (!mesh.FindNearestPoint(at, reach, onMesh)) {
      Fault(e, "position", std::string("not on or near the navmesh: ") + what);
      return;
    }
    if (player && mesh.FindNearestPoint(player->GetTransform().Position(), kOnMesh, start) &&
        !mesh.IsReachable(start, onMesh, kOnMesh))
      Fault(e, "position", std::string("cannot be reached from the player's start: ") + what);
  };
  Vec3 unused;
  if (player && !enemyMesh->FindNearestPoint(player->GetTransform().Position(), kOnMesh, unused))
    Fault(player, "position", "the player does not stand on the navmesh");
  for (Entity* p : patrol) check(*enemyMesh, p, kOnMesh, "the enemy walks to it");
  for (Entity* s : spawns) check(*playerMesh, s, kItemReach, "the player must reach the item placed here");
}

// Shared by template items and items lying in the level. For a template e is null and where names
// the file, since no entity in the scene can be pointed at. The names are compared only when the
// script exists, so a missing script gives one fault and not two.
void Checker::ItemRoot(const Entity* e, const std::string& itemName, const std::string& where, bool hasBody,
                       bool hasItemScript, const std::string& objectName, bool hasParticles) {
  if (!hasBody) Fault(e, "Rigidbody", "not present: the pickable item " + Quoted(itemName) + where + " needs a rigid body");
  // Tested without Require, because this runs once per item and the note would be repeated; Items
  // adds it once.
  if (Known("Controll_Object")) {
    if (!hasItemScript)
      Fault(e, "Controll_Object", "not present: the pickable item " + Quoted(itemName) + where + " needs it");
    else if (objectName != itemName)
      Fault(e, "Controll_Object.Object_Name",
            Quoted(objectName) + " differs from the item's name " + Quoted(itemName) + where);
  }
  if (!hasParticles)
    Fault(e, "ParticleSystem", "not present: the pickable item " + Quoted(itemName) + where + " needs its marker particles");
}

void Checker::Items() {
  if (!Known("Controll_Object")) notes_.push_back("skipped: the items' Controll_Object (not a class of this build)");
  // Templates placed by the game manager: read from their files, as the game clones them.
  std::set<std::string> templates;
  // Collected in a set, so a template used by several groups is opened and checked once.
  for (Component* manager : All(scene_, "GameManager"))
    for (const Group& g : kGroups)
      for (const FieldValue& t : Read(*manager, g.templates).items)
        if (!t.text.empty()) templates.insert(t.text);
  using Json = nlohmann::json;
  for (const std::string& name : templates) {
    const std::string path = scene_.GetWorld().Assets().TemplatePath(name);
    std::ifstream in(path);
    // With exceptions off, text that cannot be parsed gives a discarded value, which is not an
    // object and is skipped by the next test.
    Json doc = Json::parse(in, nullptr, false);
    if (!doc.is_object() || !doc.contains("entities")) continue;  // the loader has refused it already
    const Json* root = nullptr;
    for (const Json& e : doc["entities"])
      if (!e.contains("parent") || e["parent"].is_null() || e["parent"] == 0) root = &e;
    if (!root) continue;
    bool body = false, script = false, particles = false;
    std::string objectName;
    for (const Json& e : doc["entities"])
      for (const Json& c : e.value("components", Json::array())) {
        std::string type = c.value("type", "");
        if (type == "ParticleSystem") particles = true;
        // Particles may sit on any entity of the template, but the rigid body and the script count
        // only on the root. Comparing addresses works because root points into the same array this
        // loop walks.
        if (&e != root) continue;
        if (type == "Rigidbody") body = true;
        if (type == "Controll_Object") {
          script = true;
          objectName = c.value("fields", Json::object()).value("Object_Name", "");
        }
      }
    const std::string where = " (template " + path + ")";
    std::string rootName = root->value("name", "");
    if (rootName != name)
      Fault(nullptr, "template " + Quoted(name), "its root is named " + Quoted(rootName) +
                                                    "; the clone must be named after the item, \"" + name + "(Clone)\"");
    ItemRoot(nullptr, name, where, body, script, objectName, particles);
  }
  // Items that lie in the level itself.
  for (Entity* e : scene_.FindAllWithTag("Pick_Up")) {
    Component* script = On(*e, "Controll_Object");
    std::string objectName = script ? Read(*script, "Object_Name").text : "";
    // InHierarchy applies the template rule to level items: marker particles may be on a child,
    // while On wants the body on the item itself.
    ItemRoot(e, e->Name(), "", On(*e, "Rigidbody") != nullptr, script != nullptr, script ? objectName : e->Name(),
             InHierarchy(*e, "ParticleSystem"));
  }
}

void Checker::Weather() {
  for (auto* w : scene_.FindAll<Com::Vostrane::Environmet::WeatherSetting>()) {
    // Rain is drawn at random: every weather must be ready for it.
    if (w->_Thundar_Sound_Effect.empty())
      Fault(*w, "_Thundar_Sound_Effect", "empty: a rainy game needs at least one thunder clip");
    // Does nothing for an empty list, which the check above has already reported.
    for (size_t i = 0; i < w->_Thundar_Sound_Effect.size(); ++i)
      if (!w->_Thundar_Sound_Effect[i].Valid()) Fault(*w, "_Thundar_Sound_Effect[" + std::to_string(i) + "]", "not set");
    if (!w->_Audio_Player) Fault(*w, "_Audio_Player", "not set: the ambience has nothing to play on");
    if (!w->_Thunder_Sound_Play) Fault(*w, "_Thunder_Sound_Play", "not set: the thunder has nothing to play on");
    if (!w->_Rain_Ambient_Sound_Effect.Valid()) Fault(*w, "_Rain_Ambient_Sound_Effect", "not set");
    if (!w->_Night_Ambient_Sound_Effect.Valid()) Fault(*w, "_Night_Ambient_Sound_Effect", "not set");
    if (!w->_Thunder_Effect_Image) Fault(*w, "_Thunder_Effect_Image", "not set: the thunder has no flash");
    // Equal ends are allowed: (5, 5) passes, while (0, 10) fails for its lower end and (8, 3) for
    // its order.
    if (w->_Set_Thander_Timer.x > w->_Set_Thander_Timer.y || w->_Set_Thander_Timer.x <= 0)
      Fault(*w, "_Set_Thander_Timer", "must be a range 0 < x <= y");
  }
}

void Checker::Piano() {
  if (!Known("Piano")) {
    notes_.push_back("skipped: the piano's clips (Piano is not a class of this build)");
    return;
  }
  // A scene without an active piano passes; the checks apply to each piano found.
  for (Component* p : All(scene_, "Piano")) {
    FieldValue clips = Read(*p, "s_Piano_Sound");
    if (!clips.found) continue;
    if (clips.items.empty()) Fault(*p, "s_Piano_Sound", "empty: the piano needs at least one clip");
    for (size_t i = 0; i < clips.items.size(); ++i)
      if (clips.items[i].text.empty()) Fault(*p, "s_Piano_Sound[" + std::to_string(i) + "]", "not set");
  }
}

// A level always needs the entity; another scene needs it only when it holds an active
// Controll_Post_Process.
void Checker::PostProcess(bool isLevel) {
  bool needed = isLevel || !All(scene_, "Controll_Post_Process").empty();
  if (needed && !scene_.FindByName("Post"))
    Fault(nullptr, "name \"Post\"", "not present: the post-processing switch needs an active entity named \"Post\"");
}

}  // namespace

// Faults come back in the order the checks ran, which is the order they are printed in. Notes are
// appended, so whatever the caller already had in the list stays. The three checks under isLevel
// demand objects that only a level must have; the others look at what the scene holds.
std::vector<LevelFault> LevelValidator::Check(Scene& scene, bool isLevel, std::vector<std::string>& notes) {
  Checker c(scene, notes);
  if (isLevel) {
    c.Partners();
    c.MainDoor();
    c.Placement();
  }
  c.SpawnPointsClear();
  c.Navigation();
  c.Items();
  c.Weather();
  c.Piano();
  c.PostProcess(isLevel);
  // A member of a local object is not moved by a plain return, so std::move saves copying the
  // list.
  return std::move(c.faults);
}

// Gives for example "a.json, entity 7 (Key), position: ..." or, for entity id 0, "a.json, scene,
// navmesh: ...". No line end is added; the caller does that.
std::string LevelValidator::Format(const std::string& file, const LevelFault& f) {
  std::ostringstream s;
  // The loader's style, so a refused reference reads like any other fault.
  s << file << ", ";
  if (f.entityId) s << "entity " << f.entityId << " (" << f.entityName << ")";
  else s << "scene";
  s << ", " << f.field << ": " << f.what;
  return s.str();
}

}  // namespace LevelTool
