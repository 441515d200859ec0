/*
 * Runs named operations on the scripts of target entities, and can report why a target would find
 * nothing to run. Problem() and Invoke() both read the operation through Split, so the check and
 * the call agree on its meaning. Names are looked up again at each call; no script pointer is
 * kept.
 */
#include "platform/ui/ui_event.h"

#include "platform/core/entity.h"
#include "platform/core/script.h"

namespace Platform {

namespace {

// "Type.Operation" or "Operation".
void Split(const std::string& operation, std::string& type, std::string& name) {
  // Splits at the last dot: "A.B.Open" gives type "A.B" and name "Open". Without a dot the type is
  // empty, which matches every script.
  const size_t dot = operation.rfind('.');
  type = dot == std::string::npos ? std::string() : operation.substr(0, dot);
  name = dot == std::string::npos ? operation : operation.substr(dot + 1);
}

}  // namespace

void UiEvent::Target::Fields(FieldVisitor& v) {
  v("target", target);
  v("operation", operation);
  v.VisitCheck("operation", [this] { return Problem(); });
}

std::string UiEvent::Target::Problem() const {
  std::string type, name;
  Split(operation, type, name);
  if (name.empty()) return "names no operation (\"Type.Operation\")";
  const Entity* e = target.Get();
  if (!e) return "\"" + operation + "\" has no target entity";
  // With no type given there is none to miss, so a failure is reported as a missing operation.
  bool typeSeen = type.empty();
  for (const auto& c : e->Components()) {
    const auto* s = dynamic_cast<const Script*>(c.get());
    if (!s || (!type.empty() && s->TypeName() != type)) continue;
    typeSeen = true;
    if (s->HasEvent(name)) return {};
  }
  const std::string where = "entity " + std::to_string(e->Id()) + " (" + e->Name() + ")";
  if (!typeSeen) return "\"" + operation + "\": there is no " + type + " script on " + where;
  return "\"" + operation + "\": no script on " + where + " offers an operation \"" + name + "\"";
}

void UiEvent::AddTarget(Entity* target, std::string operation) {
  targets_.push_back(Target{Ref<Entity>(target), std::move(operation)});
}

void UiEvent::Invoke(float argument) const {
  // Index loops: an operation may change this control again or add components.
  for (size_t t = 0; t < targets_.size(); ++t) {
    Entity* e = targets_[t].target.Get();
    if (!e || e->IsDestroyRequested()) continue;
    // Local copies, so the names stay valid if an operation changes the target list.
    std::string type, name;
    Split(targets_[t].operation, type, name);
    auto& comps = e->Components();
    for (size_t i = 0; i < comps.size(); ++i) {
      auto* s = dynamic_cast<Script*>(comps[i].get());
      if (!s || s->IsDestroyRequested()) continue;
      if (!type.empty() && s->TypeName() != type) continue;
      // No break here: every matching script on the entity gets the call, not just the first.
      s->InvokeEvent(name, argument);
    }
  }
}

}  // namespace Platform
