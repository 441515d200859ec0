// Registers the component types of the animation module with the type registry, and creates
// its systems (tweens, animators, timelines, particles).
#pragma once

namespace Platform {

class TypeRegistry;
class World;

void RegisterAnimationTypes(TypeRegistry& registry);
// Creates the four animation systems together, so none is added to the world while another
// runs its late update (an animation event cloning an effect, say). Safe to call often.
void AddAnimationSystems(World& world);

}  // namespace Platform
