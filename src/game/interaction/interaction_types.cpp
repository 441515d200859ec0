/*
 * Binds the interaction scripts to the string names under which the type registry knows them. One
 * function does it all on the registry its caller passes in, and it keeps no state of its own.
 */
#include "game/interaction/interaction_types.h"

#include "game/interaction/call_methods.h"
#include "game/interaction/controll_object.h"
#include "game/interaction/crosshair.h"
#include "game/interaction/hand_object_position.h"
#include "game/interaction/interactive.h"
#include "game/interaction/left_hand.h"
#include "game/interaction/read_ray.h"
#include "game/interaction/shotgun_flash.h"
#include "game/interaction/what_in_hand.h"
#include "platform/core/type_registry.h"

namespace Com::Vostrane {

void RegisterInteractionTypes(Platform::TypeRegistry& registry) {
  // Each string is the class name without its namespace, but nothing ties the two together:
  // renaming a class leaves the registered name as it was.
  registry.RegisterComponent<Player::Read_Ray>("Read_Ray");
  registry.RegisterComponent<Player::Call_Methods>("Call_Methods");
  registry.RegisterComponent<Player::Left_Hand>("Left_Hand");
  registry.RegisterComponent<Player::Controll_Object>("Controll_Object");
  registry.RegisterComponent<Player::Hand_Object_Position>("Hand_Object_Position");
  registry.RegisterComponent<Player::What_In_Hand>("What_In_Hand");
  registry.RegisterComponent<Player::Interactive>("Interactive");
  registry.RegisterComponent<Player::Shotgun_Flash>("Shotgun_Flash");
  registry.RegisterComponent<Player::Crosshair>("Crosshair");
}

}  // namespace Com::Vostrane
