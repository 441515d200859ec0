#include "game/house/get_doors.h"

#include "platform/core/entity.h"
#include "platform/core/scene.h"

namespace Com::Vostrane::Tools {

void Get_Doors::Fields(Platform::FieldVisitor& v) { v("g_Doors", g_Doors); }

void Get_Doors::Doors() {
  g_Doors.clear();
  for (Platform::Entity* door : GetScene().FindAllWithTag("Door")) g_Doors.emplace_back(door);
  // SetParent leaves a door that already hangs here as it is (a second run changes nothing)
  // and refuses this entity itself or one of its parents, which would make a loop.
  for (auto& door : g_Doors) door->SetParent(&GetEntity(), true);
}

}  // namespace Com::Vostrane::Tools
