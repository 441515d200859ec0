// What_In_Hand: a label naming an item; kept for the level, nothing reads it.
#pragma once

#include <string>

#include "platform/core/fields.h"
#include "platform/core/script.h"

namespace Com::Vostrane::Player {

class What_In_Hand : public Platform::Script {
 public:
  std::string Object_Name;

  void Fields(Platform::FieldVisitor& v) override;
};

}  // namespace Com::Vostrane::Player
