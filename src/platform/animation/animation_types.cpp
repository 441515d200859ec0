#include "platform/animation/animation_types.h"

#include "platform/animation/animation_data.h"
#include "platform/animation/animator.h"
#include "platform/animation/animator_system.h"
#include "platform/animation/particle_simulation.h"
#include "platform/animation/particle_system.h"
#include "platform/animation/timeline_player.h"
#include "platform/animation/timeline_system.h"
#include "platform/animation/tween_system.h"
#include "platform/core/asset_database.h"
#include "platform/core/scene_file.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"

namespace Platform {

namespace {

std::string AssetsRoot() {
  World* w = World::Current();
  return w ? w->Assets().Root() : AssetDatabase::DefaultRoot();
}

}  // namespace

void AddAnimationSystems(World& world) {
  if (world.GetSystem<ParticleSimulation>()) return;
  world.GetOrAddSystem<TweenSystem>();
  world.GetOrAddSystem<AnimatorSystem>();
  world.GetOrAddSystem<TimelineSystem>();
  world.GetOrAddSystem<ParticleSimulation>();
}

void RegisterAnimationTypes(TypeRegistry& registry) {
  registry.RegisterComponent<Animator>("Animator");
  registry.RegisterComponent<TimelinePlayer>("TimelinePlayer");
  registry.RegisterComponent<ParticleSystem>("ParticleSystem");

  // A missing file fails the scene load at the field that names it; a malformed one fails it
  // with the file's own line and column.
  SceneFile::SetAssetNameChecker(AssetKind::Animator, [](const std::string& name) {
    std::string root = AssetsRoot();
    if (!AnimationData::FileExists(AnimationData::ControllerPath(root, name))) return false;
    AnimationData::LoadController(root, name);
    return true;
  });
  SceneFile::SetAssetNameChecker(AssetKind::Timeline, [](const std::string& name) {
    std::string root = AssetsRoot();
    if (!AnimationData::FileExists(AnimationData::TimelinePath(root, name))) return false;
    AnimationData::LoadTimeline(root, name);
    return true;
  });
  SceneFile::SetAssetNameChecker(AssetKind::Particle, [](const std::string& name) {
    World* w = World::Current();
    if (!w) return AnimationData::FileExists(AnimationData::ParticlePath(AssetDatabase::DefaultRoot(), name));
    if (!AnimationData::FileExists(AnimationData::ParticlePath(w->Assets().Root(), name))) return false;
    ParticleFiles::Load(*w, name);
    return true;
  });
}

}  // namespace Platform
