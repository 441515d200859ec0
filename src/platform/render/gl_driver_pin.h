// PinGlDriver: keeps the OpenGL driver libraries loaded until the process ends. Unloading
// them when a context closes buys nothing, and a driver unloaded before exit makes its
// leftover allocations unattributable ("unknown module") to the leak checker, so its known
// leaks could not be suppressed by name. Call once a context is current.
#pragma once

namespace Platform {

void PinGlDriver();

}  // namespace Platform
