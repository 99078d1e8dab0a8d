#pragma once
// An edge the player climbs onto a jump stage from.
#include "levels/stages/JumpStageController.h"
#include "levels/transitions/HangClimbOntoStage.h"

class HangClimbJump : public HangClimbOntoStage<JumpStageController> {
 public:
  static void Describe(engine::Fields<HangClimbJump> f) { HangClimbOntoStage::Describe(f); }
};
