#pragma once
// The trash-box level: the box turns on its own; the camera follows it while held.
#include "engine/SceneOperations.h"
#include "levels/scripts/TrashBoxHelper.h"

class Level18Helper : public TrashBoxHelper {
 public:
  void OnUngrabTrashBox();

  static void Describe(engine::Fields<Level18Helper> f) { TrashBoxHelper::Describe(f); }
  static void Operations(engine::SceneOperations<Level18Helper> o) {
    TrashBoxHelper::Operations(o);
    o("OnUngrabTrashBox", &Level18Helper::OnUngrabTrashBox);
  }
};
