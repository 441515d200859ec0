/*
 * Forwards each request to the given world or its Device and keeps no state of its own.
 */
#include "platform/device/application.h"

#include "platform/core/world.h"

namespace Platform {

void Application::Quit(World& world) { world.RequestQuit(); }

void Application::SetTargetFrameRate(World& world, int fps) { world.GetDevice().SetTargetFrameRate(fps); }

int Application::TargetFrameRate(const World& world) { return world.GetDevice().TargetFrameRate(); }

}  // namespace Platform
