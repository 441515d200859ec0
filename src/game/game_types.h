// Registers every script and data-asset type of the game with the platform's type registry.
#pragma once

namespace Com::Vostrane {

// Safe to call more than once.
void RegisterGameTypes();

}  // namespace Com::Vostrane
