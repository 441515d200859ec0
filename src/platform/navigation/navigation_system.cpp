/*
 * Gathers the colliders under the scene's markers, bakes them into a navigation mesh and steps the
 * agents on it. Both bake paths finish in Install, which swaps the mesh and then places the agents
 * on it or makes them drop it. bakeTried_ remembers a failed attempt, so LateUpdate does not bake
 * again on every frame; unloading the scene clears it. The agents are borrowed pointers, and they
 * are told to drop the mesh before the unload frees it.
 */
#include "platform/navigation/navigation_system.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <unordered_set>

#include "platform/core/entity.h"
#include "platform/core/load_error.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_mesh_static.h"
#include "platform/physics/collider.h"
#include "platform/physics/rigidbody.h"

namespace Platform {

NavigationSystem::NavigationSystem(World& world) : System(world) {}

// The members are destroyed after this body, so the agents let go while the mesh still exists.
NavigationSystem::~NavigationSystem() {
  for (NavAgent* a : agents_) a->DropMesh();
}

void NavigationSystem::Register(NavAgent* agent) {
  if (std::find(agents_.begin(), agents_.end(), agent) == agents_.end()) agents_.push_back(agent);
}

void NavigationSystem::Unregister(NavAgent* agent) {
  agents_.erase(std::remove(agents_.begin(), agents_.end(), agent), agents_.end());
}

void NavigationSystem::GatherSceneGeometry(const Scene& scene, NavGeometry& out) {
  std::vector<Vec3> tris;
  // Several markers on one entity (or nested ones) must not add the same collider again.
  std::unordered_set<const Collider*> added;
  for (NavMeshStatic* marker : scene.FindAll<NavMeshStatic>()) {
    if (!marker->IsActiveAndEnabled()) continue;
    NavArea area;
    if (!marker->Area(area)) {
      Log::Error("navigation: entity " + std::to_string(marker->GetEntity().Id()) + " (" +
                 marker->GetEntity().Name() + "): unknown NavMeshStatic area \"" + marker->area +
                 "\"; taken as an obstacle");
      // A misspelt area blocks walking instead of creating floor.
      area = NavArea::Obstacle;
    }
    Entity& root = marker->GetEntity();
    std::vector<Collider*> colliders =
        marker->includeChildren ? root.GetComponentsInChildren<Collider>() : root.GetComponents<Collider>();
    for (Collider* c : colliders) {
      if (!c->IsActiveAndEnabled() || c->IsTrigger() || c->IsCharacterBody()) continue;
      // Loose objects fall and get pushed about; only bodies that stay put shape the mesh.
      if (Rigidbody* body = c->AttachedRigidbody(); body && !body->IsKinematic()) continue;
      // A child with its own marker speaks for itself.
      Entity* owner = &c->GetEntity();
      // Climbs from the collider's entity up to, but not including, the marker's own. With marked
      // root R, marked child A and a collider on A's child B, R's round meets A's marker on the
      // way and leaves the collider to A.
      bool ownMarker = false;
      for (Entity* e = owner; e && e != &root; e = e->Parent())
        if (e->GetComponent<NavMeshStatic>()) ownMarker = true;
      if (ownMarker) continue;
      if (!added.insert(c).second) continue;
      // AppendWorldTriangles adds to the list, so leftovers would be entered again under this
      // collider's area.
      tris.clear();
      c->AppendWorldTriangles(tris);
      out.AddTriangles(tris, area);
    }
  }
}

bool NavigationSystem::SceneSettings(const Scene& scene, NavBakeSettings& out, std::string& error) {
  // With a bad section the caller is left with the defaults.
  out = NavBakeSettings{};
  try {
    out = NavBakeSettings::Read(scene.SettingsSection("navigation"), "scene \"" + scene.Name() + "\"");
  } catch (const LoadError& e) {
    error = e.what();
    return false;
  }
  return true;
}

bool NavigationSystem::Install(std::unique_ptr<NavMesh> mesh) {
  mesh_ = std::move(mesh);
  for (NavAgent* a : agents_) {
    if (!mesh_) {
      a->DropMesh();
      continue;
    }
    // Agents keep what they were asked for across a new mesh.
    bool wanted = a->pending_ || a->hasPath_;
    // Read before PlaceAt and put back afterwards, so that placing cannot lose them. The
    // destination goes in as a new request because the old path belonged to the old mesh; an agent
    // that finds no place gets none.
    Vec3 dest = a->Destination();
    bool halted = a->halted_;
    a->PlaceAt(a->GetTransform().Position(), *mesh_);
    a->halted_ = halted;
    if (wanted && a->placed_) {
      a->requested_ = dest;
      a->pending_ = true;
    }
  }
  return mesh_ != nullptr;
}

bool NavigationSystem::BakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings) {
  // Set before the outcome is known, so a failure counts as tried too.
  bakeTried_ = true;
  lastError_.clear();
  // Wall-clock time for the log only; nothing in the simulation depends on it.
  auto t0 = std::chrono::steady_clock::now();
  auto mesh = NavMesh::Bake(geometry, settings, lastError_);
  lastBakeMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  const std::string& sceneName = world_.GetScene().Name();
  if (!mesh) {
    Log::Error("navigation: scene \"" + sceneName + "\": no navmesh: " + lastError_);
    // A failed bake also removes the mesh that was there.
    Install(nullptr);
    return false;
  }
  // A long scene name is cut to fit the buffer. The polygon count is read here because the mesh is
  // moved away below.
  char line[256];
  std::snprintf(line, sizeof line, "navigation: scene \"%s\": navmesh baked in %.1f ms (%zu triangles, %d polygons)",
                sceneName.c_str(), lastBakeMs_, geometry.TriangleCount(), mesh->PolygonCount());
  Log::Write(line);
  return Install(std::move(mesh));
}

bool NavigationSystem::Bake() {
  NavBakeSettings settings;
  std::string error;
  if (!SceneSettings(world_.GetScene(), settings, error)) {
    bakeTried_ = true;
    lastError_ = error;
    Log::Error("navigation: scene \"" + world_.GetScene().Name() + "\": " + error);
    Install(nullptr);
    return false;
  }
  NavGeometry geometry;
  GatherSceneGeometry(world_.GetScene(), geometry);
  // A scene without static geometry or agents (menus) simply has no mesh.
  if (geometry.Empty() && agents_.empty()) {
    bakeTried_ = true;
    lastError_ = "no static geometry";
    Install(nullptr);
    return false;
  }
  // Empty geometry gets this far only when there are agents, so the missing mesh is then logged as
  // an error.
  return BakeFrom(geometry, settings);
}

const NavMesh* NavigationSystem::EnsureMesh() {
  if (!mesh_ && !bakeTried_) Bake();
  return mesh_.get();
}

void NavigationSystem::AfterSceneLoad() { Bake(); }

void NavigationSystem::BeforeSceneUnload() {
  for (NavAgent* a : agents_) a->DropMesh();
  mesh_.reset();
  bakeTried_ = false;
}

void NavigationSystem::LateUpdate(float dt) {
  if (agents_.empty()) return;
  const NavMesh* mesh = EnsureMesh();
  if (!mesh) {
    // No mesh will come for this scene: requests made while waiting for it fail.
    for (NavAgent* a : agents_) a->pending_ = false;
    return;
  }
  // The size is read again each round, so the loop stays valid if a step adds an agent.
  for (size_t i = 0; i < agents_.size(); ++i) agents_[i]->Step(dt, *mesh);
}

void NavigationSystem::AppendDebugSegments(std::vector<NavDebugSegment>& out, bool meshEdges,
                                           bool agentPaths) const {
  if (!mesh_) return;
  if (meshEdges) mesh_->AppendEdges(out);
  if (agentPaths)
    for (NavAgent* a : agents_) a->AppendPathSegments(out);
}

}  // namespace Platform
