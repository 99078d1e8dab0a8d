#pragma once
// What stage launches and shoot mode reach outside the stickman: the running
// level's restart permission, the stage-pass records on the event bus, and
// the weapon side (the preview weapon and the aiming IK). The higher folders
// set these when a level or the weapons come up; an unset hook does nothing.
#include <functional>

#include "character/skeleton/StickModel.h"

class SController;

struct StageLaunchHooks {
  // GameController.isAbleToRestart of the running level.
  static inline std::function<void(bool)> setAbleToRestart;
  // Raise OnJumpStagePassEvent with its jumpAngle, and OnLadderStagePassEvent.
  static inline std::function<void(float)> raiseJumpStagePass;
  static inline std::function<void()> raiseLadderStagePass;
  // Show the stickman's preview weapon on one skeleton only; None hides it on both.
  static inline std::function<void(SController*, StickModel)> showPreviewWeapon;
  // The weapon IK enters shoot mode.
  static inline std::function<void(SController*)> enterWeaponShootMode;

  // Drops every hook (a new level or test sets its own).
  static void Reset() {
    setAbleToRestart = nullptr;
    raiseJumpStagePass = nullptr;
    raiseLadderStagePass = nullptr;
    showPreviewWeapon = nullptr;
    enterWeaponShootMode = nullptr;
  }
};
