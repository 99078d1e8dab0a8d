#pragma once
// An edge the player climbs onto a run stage from.
#include "levels/stages/RunStageController.h"
#include "levels/transitions/HangClimbOntoStage.h"

class HangClimbStand : public HangClimbOntoStage<RunStageController> {
 public:
  static void Describe(engine::Fields<HangClimbStand> f) { HangClimbOntoStage::Describe(f); }
};
