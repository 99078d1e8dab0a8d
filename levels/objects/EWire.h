#pragma once
// Marks a wire for the editor; nothing runs in play.
#include "engine/Component.h"
#include "engine/Reflect.h"

class EWire : public engine::Component {
 public:
  static void Describe(engine::Fields<EWire>) {}
};
