/*
 * Carries the choices that SPController::InitializePhysics stores and applies: which way the hinge
 * limits face, how stiff the joints are and whether the bodies are kinematic.
 */
#pragma once
// How a stickman is (re)initialised; passed by value.
#include "character/ragdoll/JointsParamsState.h"
#include "character/control/SOrientation.h"
#include "character/control/StickmanOwnerType.h"
#include "engine/Reflect.h"

struct PInitSettings {
  StickmanOwnerType ownerType = StickmanOwnerType::Player;
  SOrientation orientation = SOrientation::right;
  // Used only when the owner is not the player; a player's preset comes from the saved
  // jointParamsValue setting instead.
  JointsParamsState jointParamsState = JointsParamsState::strong_2_joint;
  bool applyAnimationControllerPose = false;
  bool kinematic = false;

  static void Describe(engine::Fields<PInitSettings> f) {
    f("ownerType", &PInitSettings::ownerType)("orientation", &PInitSettings::orientation)(
        "jointParamsState", &PInitSettings::jointParamsState)(
        "applyAnimationControllerPose", &PInitSettings::applyAnimationControllerPose)("kinematic",
                                                                                     &PInitSettings::kinematic);
  }
};
