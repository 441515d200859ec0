/*
 * Puts the released chain's entity on layer 0.
 */
#include "game/escape/chain_lock.h"

#include "platform/core/entity.h"

namespace Com::Vostrane::Player {

void Chain_Lock::What_To_Do_IFUNLOCK() { GetEntity().SetLayer(0); }

}  // namespace Com::Vostrane::Player
