#include "platform/core/script.h"

#include "platform/core/world.h"

namespace Platform {

void Script::StartSequence(Sequence sequence) {
  if (!sequence.Valid()) return;
  // A script whose entity is inactive cannot own a running sequence; it would never end.
  if (!GetEntity().ActiveInHierarchy() || IsDestroyRequested()) return;
  GetWorld().Sequences().Start(*this, std::move(sequence));
}

void Script::StopAllSequences() { GetWorld().Sequences().StopAllOf(*this); }

bool Script::InvokeEvent(const std::string& name, float argument) {
  auto it = events_.find(name);
  if (it == events_.end()) return false;
  it->second(argument);
  return true;
}


}  // namespace Platform
