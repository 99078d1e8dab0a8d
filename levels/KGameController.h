#pragma once
// A level run without result rules of its own.
#include "levels/GameController.h"

class KGameController : public GameController {
 public:
  static void Describe(engine::Fields<KGameController>) {}
};
