#pragma once
// A ladder a falling player grabs by its rungs: after a moment's hold the
// ladder stage is entered a couple of rungs below the grabbed one and the
// ragdoll blends onto the ladder's path, following it while it climbs.
#include <optional>

#include "character/ragdoll/GrabLimb.h"
#include "levels/transitions/HangClimbTransition.h"

class LadderStageController;

class HangClimbLadder : public HangClimbTransition {
 public:
  static constexpr float LerpTime = 1.5f;
  // The climb starts this many rungs below the grabbed one.
  static constexpr int RungsBelow = 2;

  engine::Ref<LadderStageController> targetStage;
  bool doLerpAnimationTargetLocation = false;
  engine::Ref<SController> cachedController;
  // A copy of the hand that grabbed (its references are weak).
  std::optional<GrabLimb> cachedGrabLimb;
  bool isGrabbingLadder = false;

  void PlayTransition(SController* controller) override;
  // The rung nearest to `p` among 0..ladderLength-1 (the top one is never
  // taken); -1 without rungs.
  static int NearestRung(const LadderStageController& ladder, const engine::Vec3& p);
  // The climb's start for a grabbed rung: RungsBelow lower, as a share of the ladder.
  static float StartShare(int rung, int ladderLength);

  void LateUpdate() override;

  static void Describe(engine::Fields<HangClimbLadder> f);

 protected:
  StageController* target() const override;
  void OnGrabEvent(GrabLimb* limb, engine::Rigidbody* body) override;
  void OnUngrabEvent(GrabLimb* limb) override;
  void OnRestart() override { isGrabbingLadder = false; }

 private:
  void OnLerpCompleted();
  void PlaceOnLadder();
};
