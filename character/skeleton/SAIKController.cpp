/*
 * Switches, flips and places the IK chains of one skeleton. Units are handled by walking
 * `ikUnits`, and a unit without a chain is passed over. The activation calls solve at once, while
 * the position updates only move targets, so a new target shows in the limbs only after the next
 * solve.
 */
#include "character/skeleton/SAIKController.h"

#include <algorithm>

#include "character/skeleton/SAController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(SAIKController);

void SAIKUnit::Describe(engine::Fields<SAIKUnit> f) {
  f("ikUnitName", &SAIKUnit::ikUnitName)("connectedLimbName", &SAIKUnit::connectedLimbName)(
      "ikChain", &SAIKUnit::ikChain)("connectedAnimationLimb", &SAIKUnit::connectedAnimationLimb)(
      "defaultLocalPosition", &SAIKUnit::defaultLocalPosition)("rightOrientationFlip", &SAIKUnit::rightOrientationFlip);
}

void SAIKController::Describe(engine::Fields<SAIKController> f) {
  f("animationController", &SAIKController::animationController)("armsIKRoot", &SAIKController::armsIKRoot)(
      "ikUnits", &SAIKController::ikUnits)("orientation", &SAIKController::orientation);
}

// `rightOrientationFlip` is the flip for facing right and left gets its opposite: true gives true
// on the right, false on the left. With `none` the chain keeps its flip.
void SAIKController::ApplyFlip(SAIKUnit& unit, SOrientation o) {
  if (!unit.ikChain) return;
  if (o == SOrientation::right) unit.ikChain->flip = unit.rightOrientationFlip;
  else if (o == SOrientation::left) unit.ikChain->flip = !unit.rightOrientationFlip;
}

// Stores the side as well as applying it; the activation calls below apply their own `o` and leave
// `orientation` alone.
void SAIKController::Initialize(SOrientation o) {
  orientation = o;
  for (auto& u : ikUnits) ApplyFlip(u, o);
}

void SAIKController::ActivateIK(bool activate, SOrientation o) {
  for (auto& u : ikUnits) {
    if (!u.ikChain) continue;
    // Already on with its flip kept: the frame's own IK pass solves it (the
    // ladder climb asks for this every frame).
    if (activate && o == SOrientation::none && u.ikChain->enabled()) continue;
    u.ikChain->set_enabled(activate);
    if (activate) {
      ApplyFlip(u, o);
      u.ikChain->Solve();
    }
  }
}

void SAIKController::ActivateShootIK(SOrientation o) {
  for (auto& u : ikUnits) {
    if (!u.ikChain) continue;
    bool weapon = std::find(SUtils::weaponIKUnits.begin(), SUtils::weaponIKUnits.end(), u.ikUnitName) !=
                  SUtils::weaponIKUnits.end();
    // Chains outside `weaponIKUnits` are switched off here, even if `ActivateIK` had turned them
    // on.
    u.ikChain->set_enabled(weapon);
    if (weapon) {
      ApplyFlip(u, o);
      u.ikChain->Solve();
    }
  }
}

void SAIKController::UpdateIKPositions(const std::map<std::string, engine::Vec3>& positions) {
  for (auto& u : ikUnits) {
    auto it = positions.find(u.ikUnitName);
    // A unit whose name is not in the map keeps its target where it was.
    if (it != positions.end() && u.ikChain) u.ikChain->transform()->set_position(it->second);
  }
}

void SAIKController::UpdateIKLocalPositions(const std::map<std::string, engine::Vec3>& positions) {
  for (auto& u : ikUnits) {
    auto it = positions.find(u.ikUnitName);
    if (it != positions.end() && u.ikChain) u.ikChain->transform()->set_localPosition(it->second);
  }
}

void SAIKController::LoadIKUnitsDefaultPositions() {
  for (auto& u : ikUnits) {
    if (!u.ikChain || !u.connectedAnimationLimb) continue;
    engine::Transform* limb = u.connectedAnimationLimb->GetTransform();
    // The offset turns with the limb: a limb at (1,2,0) turned 90 degrees about depth with offset
    // (1,0,0) puts the target at (1,3,0).
    u.ikChain->transform()->set_position(limb->position() + limb->rotation() * u.defaultLocalPosition);
  }
}

// The pointer leads into `ikUnits`, so adding or removing units can invalidate it.
SAIKUnit* SAIKController::GetIKUnit(const std::string& name) {
  for (auto& u : ikUnits)
    if (u.ikUnitName == name) return &u;
  return nullptr;
}
