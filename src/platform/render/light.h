// Light: a directional light (moonlight; shines along its entity's forward), a point light
// (a lamp; fades to nothing at "range") or a spot light (a cone of "spotAngle" degrees along
// forward). "type" is "directional", "point" or "spot". On quality levels with shadows, the
// first live light with "shadows" set casts them (directional or spot).
// Depends on core.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace Platform {

enum class LightType { Directional, Point, Spot };

class Light : public Component {
 public:
  std::string type = "point";
  Color color = Color::White();
  float intensity = 1.0f;
  float range = 10.0f;
  float spotAngle = 30.0f;
  bool shadows = false;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  void Awake() override;
  // Unknown type names read as point lights (with a warning when the light wakes).
  LightType Type() const;
  static bool IsTypeName(const std::string& name);
};

}  // namespace Platform
