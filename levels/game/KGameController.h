#pragma once
// A level run without result rules of its own.
#include "levels/game/GameController.h"

class KGameController : public GameController {
 public:
  static void Describe(engine::Fields<KGameController>) {}
};
