// Shotgun_Flash: the muzzle flash, played by the shotgun's firing animation.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class ParticleSystem;
}

namespace Com::Vostrane::Player {

class Shotgun_Flash : public Platform::Script {
 public:
  Platform::Ref<Platform::ParticleSystem> _Flash_Particle;

  Shotgun_Flash();
  void Fields(Platform::FieldVisitor& v) override;

  void _Play_Particle_Effect();
};

}  // namespace Com::Vostrane::Player
