/*
 * Keeps a light registered with its world's RenderSystem while enabled, and maps its text type to
 * a LightType.
 */
#include "platform/render/light.h"

#include "platform/core/entity.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

namespace Platform {

void Light::Fields(FieldVisitor& v) {
  v.Choice("type", type, {"directional", "point", "spot"});
  v("color", color);
  v("intensity", intensity);
  v("range", range);
  v("spotAngle", spotAngle);
  v("shadows", shadows);
}

// An unknown type only warns; Type() then treats it as a point light.
void Light::Awake() {
  if (!IsTypeName(type))
    Log::Warning("Light on \"" + GetEntity().Name() + "\": type \"" + type + "\" is not directional, point or spot");
}

LightType Light::Type() const {
  if (type == "directional") return LightType::Directional;
  if (type == "spot") return LightType::Spot;
  return LightType::Point;
}

// Keep these names in step with Fields() and Type().
bool Light::IsTypeName(const std::string& name) { return name == "directional" || name == "point" || name == "spot"; }

void Light::OnEnable() { GetWorld().GetOrAddSystem<RenderSystem>().Add(this); }

// Looks the system up without adding it, so disabling never creates a RenderSystem.
void Light::OnDisable() {
  if (auto* s = GetWorld().GetSystem<RenderSystem>()) s->Remove(this);
}

}  // namespace Platform
