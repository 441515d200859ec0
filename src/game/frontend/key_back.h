// Key_Back: the dark disc drawn under an on-screen key. It shows only while its key does, so a
// key the interaction rules hide leaves no empty slot behind.
#pragma once

#include "platform/core/fields.h"
#include "platform/core/ref.h"
#include "platform/core/script.h"

namespace Platform {
class Entity;
class Image;
}  // namespace Platform

namespace Com::Vostrane::UI {

class Key_Back : public Platform::Script {
 public:
  Platform::Ref<Platform::Entity> s_Key;

  void Fields(Platform::FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

 private:
  Platform::Ref<Platform::Image> c_Image;
};

}  // namespace Com::Vostrane::UI
