#pragma once
// The steered trash-box level: as the other, and the player's turn input
// also pushes the box sideways.
#include "engine/SceneOperations.h"
#include "levels/scripts/TrashBoxHelper.h"

class Level24Helper : public TrashBoxHelper {
 public:
  float force = 20;

  static void Describe(engine::Fields<Level24Helper> f) {
    TrashBoxHelper::Describe(f);
    f("force", &Level24Helper::force);
  }

 protected:
  void Push(engine::Rigidbody* box) override;
};
