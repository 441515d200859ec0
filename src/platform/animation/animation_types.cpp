/*
 * Connects the animation code to the rest of the platform: it adds the animation systems to a
 * world, and registers the component types and the asset name checks that scene loading uses. A
 * name check also loads the asset, so errors in its content surface at that point.
 */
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

void AddAnimationSystems(World& world) {
  // ParticleSimulation is added last, so its presence means the whole set is there and a repeated
  // call does nothing. A new system has to go before it.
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
  SceneFile::SetAssetNameChecker(AssetKind::Animator, [](World& world, const std::string& name) {
    // The existence test comes first because loading a missing file throws, whereas false lets the
    // caller report the name.
    if (!AnimationData::FileExists(AnimationData::ControllerPath(world.Assets().Root(), name))) return false;
    // The result is dropped, but the controller stays in the world's AssetDatabase for later
    // loads.
    AnimationData::LoadController(world.Assets(), name);
    return true;
  });
  SceneFile::SetAssetNameChecker(AssetKind::Timeline, [](World& world, const std::string& name) {
    if (!AnimationData::FileExists(AnimationData::TimelinePath(world.Assets().Root(), name))) return false;
    AnimationData::LoadTimeline(world.Assets(), name);
    return true;
  });
  SceneFile::SetAssetNameChecker(AssetKind::Particle, [](World& world, const std::string& name) {
    if (!AnimationData::FileExists(AnimationData::ParticlePath(world.Assets().Root(), name))) return false;
    ParticleFiles::Load(world, name);
    return true;
  });
}

}  // namespace Platform
