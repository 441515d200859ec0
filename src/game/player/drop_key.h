// Drop_Key: the on-screen drop key. A press (not a click, and with no press effect) leaves a
// request that the per-frame step turns into a one-frame pulse of Cross_Input.isDropObject,
// in the touch scheme only.
#pragma once

#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Com::Vostrane::InputSystem {

class Cross_Input;

class Drop_Key : public Platform::Script {
 public:
  Platform::Ref<Cross_Input> s_Input;
  // A press waiting to become a one-frame pulse.
  bool isCalled = false;

  void Start() override;
  void Update() override;
  void OnPointerDown(const Platform::PointerEventData& data) override;
};

}  // namespace Com::Vostrane::InputSystem
