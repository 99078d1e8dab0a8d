// The vehicle stage played in the vehicle level, booted headless and stepped
// frame by frame: the seating, the gas, the end line, the aimed dismount and
// what every entry and reset leaves behind.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "character/skeleton/SAController.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "engine/Time.h"
#include "engine/physics/ConstantForce.h"
#include "engine/render/DebugDraw.h"
#include "levels/LevelController.h"
#include "levels/events/OnVehicleStagePassEvent.h"
#include "levels/seams/IStageControls.h"
#include "levels/vehicles/VehicleFixture.h"
#include "ui/controls/VehicleDismountButton.h"
#include "ui/controls/VehicleGasButton.h"
#include "ui/hub/CanvasController.h"

namespace {

using vehicle_test::Limb;
using vehicle_test::RiderJoints;

// Plays the vehicle stage through its public controls and checks what is left on the vehicle, the
// rider's joints, the arrow, the canvas and the camera. The fixture counts pass events in passes
// and can run a test's own checks inside the event through onPass. Tests send gas, aim and
// dismount through IStageControls, step the game and then read the stage controller, whose
// stageState decides whether a control is obeyed. Restart enters the stage again with the same
// player on a new vehicle, so vehicle pointers must be fetched again after it.
class VehicleStagePlay : public vehicle_test::VehicleLevel {
 protected:
  void SetUp() override {
    VehicleLevel::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be tested
    // here before the level is used.
    if (HasFatalFailure()) return;
    EventManager::instance()->AddListener(EventManager::EventDelegate<OnVehicleStagePassEvent>::Bound(
        this, 1, [this](const OnVehicleStagePassEvent&) {
          ++passes;
          // Runs inside the event, so a test can look at the state exactly as it is when the pass
          // is announced.
          if (onPass) onPass();
        }));
  }
  VehicleStageCanvas* canvas() { return CanvasController::instance->vehicleStageCanvas.get(); }
  // The number of hinges a seated rider must have, taken from the pose itself so that a changed
  // preset needs no change here.
  size_t PoseJoints() { return rider()->GetPose(stage()->vehicleName, "drive")->jointConnections.size(); }
  engine::Object* arrow() { return stage()->arrow.get(); }
  // Entry checks shared by the first entry and every re-entry.
  void ExpectFreshEntry(const char* when) {
    EXPECT_EQ(stage()->stageState, StageState::active) << when;
    EXPECT_FALSE(stage()->vehicleControllBlocked) << when;
    EXPECT_FALSE(arrow()->activeSelf()) << when;
    // More joints than the pose asks for would be left over from an earlier seating, fewer would
    // mean a limb that was not attached.
    EXPECT_EQ(RiderJoints(player()).size(), PoseJoints()) << when;
    VehicleStageCanvas* c = canvas();
    // This leaves the helper alone, not the calling test; it keeps the lines below from using a
    // null canvas.
    ASSERT_NE(c, nullptr);
    EXPECT_TRUE(c->gasGroup->activeSelf()) << when;
    EXPECT_FALSE(c->dismountGroup->activeSelf()) << when;
    auto* gas = c->gasGroup->GetComponentInChildren<VehicleGasButton>(true);
    auto* dis = c->dismountGroup->GetComponentInChildren<VehicleDismountButton>(true);
    EXPECT_EQ(gas->vehicleGasButtonState, VehicleGasButton::VehicleGasButtonState::none) << when;
    EXPECT_EQ(dis->vehicleDismountButtonState, VehicleDismountButton::VehicleDismountButtonState::none) << when;
  }
  // Goes back to the start stage and gives the new entry two frames. The passes count is not
  // reset, so expected totals add up over restarts.
  void Restart() {
    LevelController::instance->ReturnToStartStage();
    game.Step(2);
  }

  int passes = 0;
  std::function<void()> onPass;
};

TEST_F(VehicleStagePlay, EntrySeatsThePlayerUnrotatedAtTheSpawnPointInTheFirstUnitsPose) {
  ExpectFreshEntry("first entry");
  PVehicle* v = vehicle();
  EXPECT_EQ(v->transform()->position(), stage()->vehicleSpawnPoint->position());
  EXPECT_EQ(v->transform()->rotation(), engine::Quat::identity());
  EXPECT_EQ(rider()->target.get(), v);
  EXPECT_EQ(manager()->playerRider.get(), rider());
  EXPECT_EQ(CameraFollow::inst()->target(), v->cameraTrackTarget.get());
  EXPECT_TRUE(game.log().Contains("LoadStage: Ride (VehicleStageController)"));

  // Seated again on the spot: the figure at the anchor plus the pose's offset,
  // one hinge per connection to the named part's body, with its settings.
  const VehiclePose* pose = rider()->GetPose("buggy", "drive");
  // Seats the player a second time without a restart, at a point away from the spawn, so the
  // positions below can't be left over from the first entry.
  ASSERT_TRUE(manager()->EquipStickmanWithVehicle({"buggy", "solo", {2, 1, 0}}, rider()));
  // The call above replaced the vehicle, so the earlier v must not be used any more.
  v = manager()->currentVehicle.get();
  EXPECT_EQ(v->transform()->position(), (engine::Vec3{2, 1, 0}));
  EXPECT_EQ(player()->animationController->rootTransform()->position(), v->GetRootPosition() + pose->stickmanLocalPosition);
  EXPECT_EQ(player()->animationController->currentAppliedPoseName, "vehicle_drive_0");
  std::vector<engine::HingeJoint*> joints = RiderJoints(player());
  ASSERT_EQ(joints.size(), pose->jointConnections.size());
  for (const JointConnection& jc : pose->jointConnections) {
    engine::Rigidbody* part = PVehicle::BodyOf(*v->GetPart(jc.vehiclePartName));
    // A limb may carry several hinges, so all of them are searched and matched by connected body
    // and limits. Exactly one match also rules out a connection that was made twice.
    int found = 0;
    for (engine::HingeJoint* j : Limb(player(), jc.stickmanLimbName)->GetComponents<engine::HingeJoint>())
      if (j->connectedBody.get() == part && j->useLimits == jc.jointSettings.useLimits &&
          j->limits.min == jc.jointSettings.limits.min && j->limits.max == jc.jointSettings.limits.max)
        ++found;
    EXPECT_EQ(found, 1) << jc.stickmanLimbName << " to " << jc.vehiclePartName;
  }
  // Only the vehicle is the manager's: the player is held as its rider, not as a spawned object.
  ASSERT_EQ(manager()->currentCompositionObjects.size(), 1u);
  EXPECT_EQ(manager()->currentCompositionObjects[0].get(), v->gameObject());
}

TEST_F(VehicleStagePlay, AParkedRiderStaysInItsSeat) {
  // Lets the joints settle for 60 frames first, so the sag after seating is not counted as drift.
  game.Step(60);
  SPhysicsLimb* spine = Limb(player(), "spine0");
  const engine::Vec3 start = spine->rb->position() - vehicle()->GetRootPosition();
  float worst = 0;
  for (int i = 0; i < 300; ++i) {
    game.Step(1);
    // Compares offsets from the vehicle's root, not world positions: a movement shared by rider
    // and vehicle doesn't count here, and the velocity check at the end covers the vehicle's own.
    worst = std::max(worst, engine::Vec3::Distance(spine->rb->position() - vehicle()->GetRootPosition(), start));
  }
  EXPECT_LT(worst, 0.05f);
  EXPECT_LT(std::fabs(vehicle()->mainBodyRB->velocity().x), 0.05f);
}

TEST_F(VehicleStagePlay, GasGivenOnceDrivesOnToTheEndLineWhichPassesTheStageOnce) {
  const float x0 = vehicle()->mainBodyRB->position().x;
  IStageControls::current()->GasVehicle(0.8f);
  EXPECT_FLOAT_EQ(vehicle()->motionInput, 0.8f);
  // A second release changes nothing: the gas is given once.
  game.Step(30);
  // The gas swaps the two button groups: the gas button goes and the dismount button takes its
  // place.
  EXPECT_FALSE(canvas()->gasGroup->activeSelf());
  EXPECT_TRUE(canvas()->dismountGroup->activeSelf());
  EXPECT_GT(vehicle()->mainBodyRB->position().x, x0 + 0.5f);

  // Drawn with the same interpolation: the seated rider never lags its seat.
  SPhysicsLimb* spine = Limb(player(), "spine0");
  engine::Transform* body = vehicle()->mainBodyRB->transform();
  for (int i = 0; i < 40; ++i) {
    game.Step(1);
    // The transform holds the drawn position and the rigidbody the simulated one. If rider and
    // vehicle were interpolated differently, one would be drawn ahead of the other at speed, and
    // the two offsets would come apart.
    const engine::Vec3 drawn = spine->transform()->position() - body->position();
    const engine::Vec3 simulated = spine->rb->position() - vehicle()->mainBodyRB->position();
    ASSERT_LT(engine::Vec3::Distance(drawn, simulated), 0.02f) << i;
    for (auto& l : player()->physicsController->physicsLimbs)
      ASSERT_EQ(l->rb->interpolation, vehicle()->mainBodyRB->interpolation);
  }

  // The cap of 900 frames turns a vehicle that never arrives into a failed assertion instead of an
  // endless loop.
  int frames = 0;
  while (passes == 0 && frames++ < 900) game.Step(1);
  ASSERT_EQ(passes, 1);
  EXPECT_TRUE(stage()->vehicleControllBlocked);
  EXPECT_FLOAT_EQ(vehicle()->motionInput, 0);
  EXPECT_FALSE(vehicle()->bodyConstantForce->enabled());
  // The camera leaves the vehicle's track target for the rider's spine, which is no longer jointed
  // to the vehicle from here on.
  EXPECT_EQ(CameraFollow::inst()->target(), Limb(player(), "spine0")->transform());
  EXPECT_EQ(stage()->stageState, StageState::passed);
  EXPECT_TRUE(RiderJoints(player()).empty());
  // No dismount follows, no second pass.
  IStageControls::current()->VehicleDismount(0.5f);
  IStageControls::current()->GasVehicle(1);
  game.Step(30);
  EXPECT_EQ(passes, 1);
  EXPECT_FLOAT_EQ(vehicle()->motionInput, 0);
}

TEST_F(VehicleStagePlay, TheEndLineComparesWorldXStrictlyEveryFrame) {
  engine::Transform* line = stage()->vehicleEndLine.get();
  engine::Transform* probe = vehicle()->lineCrossCheck.get();
  for (float dx : {1.0f, 0.0f}) {
    line->set_position({probe->position().x + dx, 500, 0});
    game.Step(1);
    // The probe may have moved during the step, so the line is set again from its present position
    // before the second frame is tested.
    line->set_position({probe->position().x + dx, 500, 0});
    game.Step(1);
    EXPECT_EQ(passes, 0) << dx;
  }
  line->set_position({probe->position().x - 0.01f, -500, 0});
  game.Step(1);
  EXPECT_EQ(passes, 1);
  // The probe is still beyond the line in these ten frames, so a check that went on firing would
  // raise the count.
  game.Step(10);
  EXPECT_EQ(passes, 1);
}

TEST_F(VehicleStagePlay, TheDismountBlocksThrowsUnjointsAndPassesThenHidesTheArrow) {
  stage()->minDismountAngle = 0;
  stage()->maxDismountAngle = 90;
  IStageControls::current()->GasVehicle(0.5f);
  game.Step(20);
  // Charging shows the aim at the anchor, turned between the two angles.
  IStageControls::current()->VehicleUpdateArrowLocation(0.5f);
  EXPECT_TRUE(arrow()->activeSelf());
  EXPECT_LT(engine::Vec3::Distance(arrow()->transform()->position(), vehicle()->arrowAnchor->position()), 1e-4f);
  EXPECT_NEAR(arrow()->transform()->rotation().eulerAngles().z, 45, 0.01f);

  // 8 m/s and a force of 4 at 0 degrees: every limb leaves at (8 + 4, 10).
  vehicle()->mainBodyRB->set_velocity({8, 0, 0});
  vehicle()->dismountForce = 4;
  // Proves that the lambda ran; without it a pass that never came would skip every check inside
  // it.
  bool checked = false;
  onPass = [&] {
    checked = true;
    EXPECT_TRUE(stage()->vehicleControllBlocked);
    EXPECT_FLOAT_EQ(vehicle()->motionInput, 0);
    EXPECT_TRUE(RiderJoints(player()).empty());
    EXPECT_TRUE(arrow()->activeSelf());
    for (auto& l : player()->physicsController->physicsLimbs) {
      EXPECT_NEAR(l->rb->velocity().x, 12, 1e-3f) << l->limbName;
      EXPECT_NEAR(l->rb->velocity().y, 10, 1e-3f) << l->limbName;
      EXPECT_NEAR(l->rb->velocity().z, 0, 1e-3f) << l->limbName;
    }
  };
  // No frame is stepped before the next checks: the throw, the unjointing and the pass event all
  // happen within this call.
  IStageControls::current()->VehicleDismount(0);
  EXPECT_TRUE(checked);
  EXPECT_EQ(passes, 1);
  EXPECT_FLOAT_EQ(stage()->dismountedAngle, 0);
  EXPECT_EQ(player()->controllerState, SCState::physics);
  // The lambda refers to a local of this test and expects the state of the first pass, so it must
  // not run again.
  onPass = nullptr;
  // The arrow goes 2 s of scaled time later.
  engine::Time::set_timeScale(0.5f);
  // By now more than 2 s of real time have gone by, so an arrow timer that ignored the time scale
  // would already have hidden it.
  game.Step(200);  // 3.3 s real, 1.67 s scaled
  EXPECT_TRUE(arrow()->activeSelf());
  game.Step(60);  // 2.17 s scaled
  EXPECT_FALSE(arrow()->activeSelf());
  // The time scale is global and would slow down whatever runs next.
  engine::Time::set_timeScale(1);
  // Neither route passes again.
  stage()->vehicleEndLine->set_position({-1000, 0, 0});
  // With the line at -1000 the crossing test holds on every frame, and the dismount is asked for
  // as well: both ways to a pass are tried on a stage already passed.
  IStageControls::current()->VehicleDismount(1);
  game.Step(5);
  EXPECT_EQ(passes, 1);
}

// Needs no level, as the rotation depends on the two angles and the progress alone. For 10 to 80
// at 0.5 it is 10 + 0.5 * 70 = 45.
TEST(VehicleDismountAngle, ProgressTurnsBetweenTheTwoAngles) {
  VehicleStageController s;
  struct Case {
    float min, max, progress, want;
  } cases[] = {{0, 90, 0, 0}, {0, 90, 0.5f, 45}, {0, 90, 1, 90}, {10, 80, 0.5f, 45}, {20, 60, 1, 60}};
  for (const Case& c : cases) {
    s.minDismountAngle = c.min;
    s.maxDismountAngle = c.max;
    EXPECT_NEAR(s.DismountRotation(c.progress).eulerAngles().z, c.want, 0.01f) << c.progress;
  }
}

TEST_F(VehicleStagePlay, DismountAnglesFollowTheCharge) {
  stage()->minDismountAngle = 0;
  stage()->maxDismountAngle = 90;
  struct Case {
    float progress, want;
  } cases[] = {{0, 0}, {0.5f, 45}, {1, 90}};
  for (const Case& c : cases) {
    IStageControls::current()->VehicleDismount(c.progress);
    EXPECT_NEAR(stage()->dismountedAngle, c.want, 0.01f) << c.progress;
    // A dismount leaves the stage passed, and a passed stage ignores the next one, so each case
    // needs a fresh entry. Three cases give the three passes counted below.
    Restart();
  }
  EXPECT_EQ(passes, 3);
}

TEST_F(VehicleStagePlay, PassedEvenWhenTheStageCouldBeReplayed) {
  // A replayable stage could be expected to fall back to none after its pass; this one stays
  // passed in that mode too.
  stage()->stageReplayMode = StageReplayMode::multiple;
  IStageControls::current()->VehicleDismount(0.3f);
  EXPECT_EQ(stage()->stageState, StageState::passed);
}

TEST_F(VehicleStagePlay, ControlsAreIgnoredUnlessTheStageIsActive) {
  for (StageState s : {StageState::none, StageState::passed}) {
    // The state is written directly while vehicle and rider stay seated, so nothing but the state
    // can be what holds the controls back.
    stage()->stageState = s;
    IStageControls::current()->GasVehicle(1);
    IStageControls::current()->VehicleUpdateArrowLocation(0.5f);
    IStageControls::current()->VehicleDismount(0.5f);
    EXPECT_FLOAT_EQ(vehicle()->motionInput, 0);
    EXPECT_FALSE(arrow()->activeSelf());
    EXPECT_EQ(passes, 0);
    EXPECT_FALSE(stage()->vehicleControllBlocked);
  }
}

TEST_F(VehicleStagePlay, ARestartReseatsTheSamePlayerOnANewVehicle) {
  engine::Object* playerObject = ILevelPlayer::instance()->PlayerObject();
  // A reference that can tell whether its object was destroyed; a raw pointer could not be asked
  // after the restart.
  engine::Ref<engine::Object> oldVehicle(vehicle()->gameObject());
  IStageControls::current()->GasVehicle(1);
  game.Step(20);
  IStageControls::current()->VehicleUpdateArrowLocation(0.7f);
  IStageControls::current()->VehicleDismount(0.7f);
  ASSERT_EQ(passes, 1);
  game.Step(30);  // in the air, the arrow still up
  // Half a second into the arrow's 2 s, so its timer is still pending when the restart comes.
  ASSERT_TRUE(arrow()->activeSelf());

  Restart();
  EXPECT_TRUE(oldVehicle.destroyed() || !oldVehicle);
  EXPECT_EQ(ILevelPlayer::instance()->PlayerObject(), playerObject);
  EXPECT_FALSE(playerObject->pendingDestroy());
  ASSERT_EQ(manager()->currentCompositionObjects.size(), 1u);
  ExpectFreshEntry("after a restart");
  // The old arrow timer does not hide the new entry's aim.
  IStageControls::current()->VehicleUpdateArrowLocation(0.2f);
  // 150 frames are 2.5 s, beyond the moment when the timer from the first dismount would have run
  // out.
  game.Step(150);
  EXPECT_TRUE(arrow()->activeSelf());
  // And it plays again to a single pass.
  IStageControls::current()->VehicleDismount(0.2f);
  // One pass from before the restart and one from this entry.
  EXPECT_EQ(passes, 2);
}

TEST_F(VehicleStagePlay, AResetTakesTheRiderOffItsVehicle) {
  ASSERT_FALSE(RiderJoints(player()).empty());
  // Called directly because a full restart would seat the rider again at once and hide whether the
  // joints had been removed.
  stage()->OnResetToInitialStage();
  EXPECT_EQ(stage()->stageState, StageState::none);
  EXPECT_TRUE(RiderJoints(player()).empty());
}

TEST_F(VehicleStagePlay, WithoutAVehicleTheDismountStillPassesTheStage) {
  stage()->vehicleName = "tank";
  // Clears the earlier entry's lines, so the message looked for below must come from this one.
  game.log().Clear();
  Restart();
  EXPECT_TRUE(game.log().Contains("no vehicle preset 'tank'"));
  EXPECT_EQ(stage()->currentVehicle, nullptr);
  EXPECT_EQ(stage()->stageState, StageState::active);
  // With no vehicle there is nothing to drive and no probe to cross the line: the gas must do no
  // harm, and the stage stays open until the dismount.
  IStageControls::current()->GasVehicle(1);
  game.Step(5);
  EXPECT_EQ(passes, 0);
  IStageControls::current()->VehicleDismount(0.5f);
  EXPECT_EQ(passes, 1);
  game.Step(5);
  EXPECT_EQ(passes, 1);
}

}  // namespace

namespace {

TEST_F(VehicleStagePlay, TheDebugOverlayShowsTheEndLineAsTwoUprights) {
  for (bool on : {false, true}) {
    engine::DebugDraw::SetEnabled(on);
    engine::DebugDraw::Clear();
    // Called directly instead of stepping a frame, so that the shapes counted are those of this
    // stage alone.
    stage()->LateUpdate();
    EXPECT_EQ(engine::DebugDraw::shapeCount(), on ? 2u : 0u);
  }
  // The overlay switch is global, so it is turned off again for the tests that follow.
  engine::DebugDraw::SetEnabled(false);
  engine::DebugDraw::Clear();
}

}  // namespace
