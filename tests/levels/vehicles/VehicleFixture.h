#pragma once
// The vehicle level booted headless with the player seated on its buggy, and
// the handles the vehicle tests read.
#include <gtest/gtest.h>

#include <vector>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/VehicleStageController.h"
#include "levels/vehicles/PVehicle.h"
#include "levels/vehicles/VehicleManager.h"
#include "levels/vehicles/VehicleRider.h"
#include "support/GameFixture.h"

namespace vehicle_test {

// The live hinges a rider holds beside its own limb joints.
inline std::vector<engine::HingeJoint*> RiderJoints(const SController* c) {
  std::vector<engine::HingeJoint*> out;
  if (!c || !c->physicsController) return out;
  for (auto& l : c->physicsController->physicsLimbs) {
    if (!l) continue;
    for (engine::HingeJoint* j : l->GetComponents<engine::HingeJoint>())
      if (j != l->hj.get() && !j->pendingDestroy() && j->enabled()) out.push_back(j);
  }
  return out;
}

inline SPhysicsLimb* Limb(const SController* c, const std::string& name) {
  for (auto& l : c->physicsController->physicsLimbs)
    if (l && l->limbName == name) return l.get();
  return nullptr;
}

class VehicleLevel : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(4);  // the level's first stage entered: the player seated on the buggy
    ASSERT_NE(stage(), nullptr);
    ASSERT_NE(vehicle(), nullptr);
    ASSERT_NE(rider(), nullptr);
  }
  VehicleStageController* stage() { return VehicleStageController::instance; }
  PVehicle* vehicle() { return stage()->currentVehicle.get(); }
  VehicleManager* manager() { return stage()->vehicleManager.get(); }
  SController* player() { return ILevelPlayer::controller(); }
  VehicleRider* rider() { return ILevelPlayer::instance()->PlayerObject()->GetComponentInChildren<VehicleRider>(); }

  testing_support::GameFixture game{"level_11"};
};

}  // namespace vehicle_test
