// NavigationSystem: the scene's navmesh and its agents. Created on first use with
// world.GetOrAddSystem<NavigationSystem>() (agents and NavMeshStatic markers do it).
// Bakes after a scene has loaded (or on first need) from the colliders under the scene's
// NavMeshStatic markers, with the scene's "navigation" settings, and logs the bake time;
// drops the mesh before the scene unloads. Agents move in LateUpdate (order 500).
// Depends on core, physics (colliders) and navmesh.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/system.h"
#include "platform/navigation/nav_bake_settings.h"
#include "platform/navigation/nav_geometry.h"
#include "platform/navigation/nav_mesh.h"

namespace Platform {

class NavAgent;
class Scene;

class NavigationSystem final : public System {
 public:
  explicit NavigationSystem(World& world);
  ~NavigationSystem() override;

  int Order() const override { return 500; }
  void LateUpdate(float dt) override;
  void AfterSceneLoad() override;
  void BeforeSceneUnload() override;

  // Bakes the current scene now; false (logged) when there is nothing to walk on or the
  // scene's settings are bad. Agents already on the old mesh are placed again.
  bool Bake();
  // Bakes from given geometry instead of the scene's (level tools, tests); the mesh stays
  // until the scene unloads or the next bake.
  bool BakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings);
  // The mesh, baking the scene first if it has not been tried since the scene loaded.
  const NavMesh* EnsureMesh();
  const NavMesh* Mesh() const { return mesh_.get(); }
  double LastBakeMilliseconds() const { return lastBakeMs_; }
  const std::string& LastBakeError() const { return lastError_; }

  // Static geometry of the scene: colliders under live NavMeshStatic markers (triggers,
  // character bodies and colliders of non-kinematic rigid bodies left out).
  static void GatherSceneGeometry(const Scene& scene, NavGeometry& out);
  // The scene's bake settings; false with the message when its section is bad.
  static bool SceneSettings(const Scene& scene, NavBakeSettings& out, std::string& error);

  // Guide view: the mesh's polygon edges and every live agent's path ahead.
  void AppendDebugSegments(std::vector<NavDebugSegment>& out, bool meshEdges = true,
                           bool agentPaths = true) const;

  const std::vector<NavAgent*>& Agents() const { return agents_; }

 private:
  friend class NavAgent;
  void Register(NavAgent* agent);
  void Unregister(NavAgent* agent);
  bool Install(std::unique_ptr<NavMesh> mesh);
  // No mesh yet, and no bake tried for this scene.
  bool MeshComing() const { return !mesh_ && !bakeTried_; }

  std::unique_ptr<NavMesh> mesh_;
  // Live agents, registered while enabled.
  std::vector<NavAgent*> agents_;
  bool bakeTried_ = false;
  double lastBakeMs_ = 0;
  std::string lastError_;
};

}  // namespace Platform
