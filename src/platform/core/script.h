// Script: a game class attached to an entity. The platform calls the hooks a script overrides
// (and only those) while its entity is active in the hierarchy and the script is enabled.
// Timed sequences started on a script belong to it and end when its entity is deactivated or
// destroyed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/sequence.h"

namespace Platform {

// Defined by the modules that deliver them.
struct ContactInfo;       // physics: a collider started touching another
struct ControllerHit;     // physics: the character body touched a collider during a move
struct PointerEventData;  // ui: press, release, click
class GuideDrawer;        // render: debug lines for the guide view

enum ScriptHook : uint32_t {
  kHookStart = 1u << 0,
  kHookUpdate = 1u << 1,
  kHookContactBegin = 1u << 2,
  kHookControllerHit = 1u << 3,
  kHookPointerDown = 1u << 4,
  kHookPointerUp = 1u << 5,
  kHookPointerClick = 1u << 6,
  kHookDrawGuides = 1u << 7,
  kHookAll = 0xffu,
};

class Script : public Component {
 public:
  virtual void Start() {}
  virtual void Update() {}
  virtual void OnContactBegin(const ContactInfo&) {}
  virtual void OnControllerHit(const ControllerHit&) {}
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnDrawGuides(GuideDrawer&) {}

  bool Overrides(ScriptHook hook) const { return (hooks_ & hook) != 0; }
  bool HasStarted() const { return started_; }

  // Runs the sequence's first step at once; it then resumes at its waits until it returns or
  // this script's entity is deactivated or destroyed.
  void StartSequence(Sequence sequence);
  void StopAllSequences();

  // Operations callable by name from data (animation events). Registered in the constructor or
  // in Awake; an event naming an unregistered operation is a load error of the clip.
  using EventHandler = std::function<void(float argument)>;
  void RegisterEvent(const std::string& name, EventHandler handler) {
    events_[name] = std::move(handler);
  }
  bool HasEvent(const std::string& name) const { return events_.count(name) != 0; }
  // False when the operation is unknown.
  bool InvokeEvent(const std::string& name, float argument = 0.0f);

  void SetHookMask(uint32_t hooks) { hooks_ = hooks; }
  uint32_t HookMask() const { return hooks_; }

 private:
  friend class World;
  friend class Scene;
  uint32_t hooks_ = kHookAll;
  bool started_ = false;
  std::unordered_map<std::string, EventHandler> events_;
};

// Works out at compile time which hooks a script type overrides.
template <class T>
struct ScriptHookSetter {
  static void Apply(T* component) {
    if constexpr (std::is_base_of_v<Script, T>) {
      uint32_t m = 0;
      if (!std::is_same_v<decltype(&T::Start), void (Script::*)()>) m |= kHookStart;
      if (!std::is_same_v<decltype(&T::Update), void (Script::*)()>) m |= kHookUpdate;
      if (!std::is_same_v<decltype(&T::OnContactBegin), void (Script::*)(const ContactInfo&)>)
        m |= kHookContactBegin;
      if (!std::is_same_v<decltype(&T::OnControllerHit), void (Script::*)(const ControllerHit&)>)
        m |= kHookControllerHit;
      if (!std::is_same_v<decltype(&T::OnPointerDown), void (Script::*)(const PointerEventData&)>)
        m |= kHookPointerDown;
      if (!std::is_same_v<decltype(&T::OnPointerUp), void (Script::*)(const PointerEventData&)>)
        m |= kHookPointerUp;
      if (!std::is_same_v<decltype(&T::OnPointerClick), void (Script::*)(const PointerEventData&)>)
        m |= kHookPointerClick;
      if (!std::is_same_v<decltype(&T::OnDrawGuides), void (Script::*)(GuideDrawer&)>)
        m |= kHookDrawGuides;
      static_cast<Script*>(component)->SetHookMask(m);
    } else {
      (void)component;
    }
  }
};

}  // namespace Platform
