#pragma once
// A collectable flag of a campaign level: reaching it counts toward the win.
#include "engine/Component.h"
#include "engine/Reflect.h"

class GameFlag : public engine::Component {
 public:
  // Hands the flag to the running level's controller.
  void Activate();

  static void Describe(engine::Fields<GameFlag>) {}
};
