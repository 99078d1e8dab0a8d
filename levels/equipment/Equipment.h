#pragma once
// Marks the root of an equipment template; it carries no behaviour.
#include "engine/Component.h"
#include "engine/Reflect.h"

class Equipment : public engine::Component {
 public:
  static void Describe(engine::Fields<Equipment>) {}
};
