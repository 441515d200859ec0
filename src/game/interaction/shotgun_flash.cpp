/*
 * Lets a named event play the particle system; the event's float argument is ignored, and with no
 * particle system set nothing happens.
 */
#include "game/interaction/shotgun_flash.h"

#include "platform/animation/particle_system.h"

namespace Com::Vostrane::Player {

Shotgun_Flash::Shotgun_Flash() {
  RegisterEvent("_Play_Particle_Effect", [this](float) { _Play_Particle_Effect(); });
}

void Shotgun_Flash::Fields(Platform::FieldVisitor& v) { v("_Flash_Particle", _Flash_Particle); }

void Shotgun_Flash::_Play_Particle_Effect() {
  if (_Flash_Particle) _Flash_Particle->Play();
}

}  // namespace Com::Vostrane::Player
