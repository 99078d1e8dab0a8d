/*
 * Holds a named pose as a list of limb rotations, each tied to its limb by name, with the side it
 * faces, right by default.
 */
#pragma once
// An authored static pose of the animated skeleton.
#include <string>
#include <vector>

#include "character/skeleton/SALimbState.h"
#include "character/control/SOrientation.h"
#include "engine/Reflect.h"

struct SAState {
  std::string stateName;
  SOrientation orientation = SOrientation::right;
  std::vector<SALimbState> limbs;

  static void Describe(engine::Fields<SAState> f) {
    f("stateName", &SAState::stateName)("orientation", &SAState::orientation)("limbs", &SAState::limbs);
  }
};
