// The vehicle parts with the shipped templates in the vehicle level: the gas,
// the wheels, the catalogue and its spawns, the rider's poses and the
// wheel-collider car.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>

#include "character/skeleton/SAController.h"
#include "engine/Resources.h"
#include "engine/input/Input.h"
#include "engine/physics/ConstantForce.h"
#include "engine/physics/WheelCollider.h"
#include "levels/vehicles/SimpleCarController.h"
#include "levels/vehicles/VehicleWheel.h"
#include "levels/vehicles/VehicleFixture.h"

namespace {

using vehicle_test::Limb;
using vehicle_test::RiderJoints;
using vehicle_test::VehicleLevel;

// Both components and the controller are built as plain stack objects, with no template or scene,
// so these values come from construction alone. The wheel's 10 is the limit that a wheel made in
// code hands to its body in the next test.
TEST(VehicleDefaults, FieldsStartAtTheirDefaults) {
  VehicleStageController stage;
  PVehicle v;
  VehicleWheel w;
  EXPECT_FLOAT_EQ(stage.minDismountAngle, 0);
  EXPECT_FLOAT_EQ(stage.maxDismountAngle, 90);
  EXPECT_FALSE(stage.vehicleControllBlocked);
  EXPECT_FLOAT_EQ(v.dismountForce, 1000);
  EXPECT_FLOAT_EQ(v.motionInput, 0);
  EXPECT_FLOAT_EQ(w.angularSpeed, 10);
  EXPECT_FLOAT_EQ(w.maxAngularVelocity, 10);
  EXPECT_STREQ(VehicleRider::defaultPoseName, "[NewVehiclePose]");
}

// A vehicle spawned high above the level, weightless, so nothing but the gas turns its wheels.
PVehicle* FloatingVehicle(const char* name) {
  // The vehicle must carry PVehicle on its root object, where the next line looks for it.
  engine::Object* o =
      engine::Object::Instantiate(engine::Resources::LoadTemplate(name), {300, 200, 0}, engine::Quat::identity());
  PVehicle* v = o->GetComponent<PVehicle>();
  // Gravity goes off on each body the vehicle lists, wheels included, before any step is run. One
  // body left heavy would pull on the others through the joints and disturb the spins being
  // measured.
  for (engine::Rigidbody* rb : v->Bodies()) rb->useGravity = false;
  return v;
}

TEST_F(VehicleLevel, TheWheelBodyTakesItsMaximumSpinAtCreation) {
  // A wheel made in code gets the default; the template's wheels their own.
  engine::Object* o = engine::Object::Create("Wheel");
  // The body has to exist before the wheel component is added, and it gets a limit of 3 so there
  // is something to overwrite. The check follows AddComponent with no step between, so the wheel
  // must set the limit while it is being added.
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->maxAngularVelocity = 3;
  o->AddComponent<VehicleWheel>();
  EXPECT_FLOAT_EQ(rb->maxAngularVelocity, 10);
  for (const char* t : {"Vehicles/Buggy", "Vehicles/Cart"}) {
    PVehicle* v = FloatingVehicle(t);
    ASSERT_EQ(v->wheels.size(), 2u) << t;
    for (auto& w : v->wheels) {
      EXPECT_FLOAT_EQ(w->rb->maxAngularVelocity, w->maxAngularVelocity) << t;
      // The gas turns the wheels clockwise: rolling toward +x, where the end line is.
      EXPECT_LT(w->angularSpeed, 0) << t;
      // The body clamps its spin to the limit, so the limit must cover the speed the gas asks for.
      // With a speed of -10, a limit of 10 just passes, while a limit of 8 would hold the wheel at
      // 8 under full gas.
      EXPECT_GE(w->maxAngularVelocity, std::fabs(w->angularSpeed)) << t;
    }
  }
}

TEST_F(VehicleLevel, TheGasSwitchesTheForceAndSpinsTheWheelsOnlyWhileNotZero) {
  for (const char* t : {"Vehicles/Buggy", "Vehicles/Cart"}) {
    PVehicle* v = FloatingVehicle(t);
    game.Step(1);
    ASSERT_NE(v->bodyConstantForce, nullptr) << t;
    EXPECT_FALSE(v->bodyConstantForce->enabled()) << t;
    // Full, half and reverse gas come first and 0 last, so the 0 has to switch off a force that
    // the -0.25 before it left on.
    for (float input : {1.0f, 0.5f, -0.25f, 0.0f}) {
      // Spinning already, so a gas of 0 shows the wheels left free.
      for (auto& w : v->wheels) w->rb->set_angularVelocity({0, 0, 2});
      v->SetMotionInput(input);
      // Read before any step: SetMotionInput itself switches the force, while the wheel speeds are
      // only checked after three steps.
      EXPECT_EQ(v->bodyConstantForce->enabled(), input != 0) << t << " " << input;
      game.Step(3);
      for (auto& w : v->wheels) {
        // The sign of the gas carries through. For a wheel speed of -10, a gas of 0.5 wants -5 and
        // a gas of -0.25 wants +2.5, which rolls backwards. A gas of 0 must leave the spin of 2
        // set above, neither driving nor braking it.
        const float want = input != 0 ? w->angularSpeed * input : 2.0f;
        // The tolerance is 5% of the wanted speed, so 0.25 for a wanted -5 and 0.1 for the free
        // spin of 2.
        EXPECT_NEAR(w->rb->angularVelocity().z, want, 0.05f * std::fabs(want)) << t << " " << input;
        EXPECT_NEAR(w->rb->angularVelocity().x, 0, 1e-3f);
        EXPECT_NEAR(w->rb->angularVelocity().y, 0, 1e-3f);
      }
    }
  }
}

TEST_F(VehicleLevel, PartsAreFoundByObjectOrNameFirstMatchFirst) {
  PVehicle* v = vehicle();
  ASSERT_GE(v->parts.size(), 3u);
  // Joins the name of part 1 to the object of part 0, so a lookup by either key has two matches
  // and must return the earlier one. It is appended before the addresses below are taken, because
  // growing the vector may move its elements.
  VehiclePart dup{v->parts[1].name, v->parts[0].part};
  v->parts.push_back(dup);
  struct Case {
    const VehiclePart* got;
    const VehiclePart* want;
  } cases[] = {
      {v->GetPart(v->parts[0].name), &v->parts[0]},
      {v->GetPart(v->parts[1].name), &v->parts[1]},
      {v->GetPart(v->parts[0].part.get()), &v->parts[0]},
      {v->GetPart("NoSuchPart"), nullptr},
      {v->GetPart(static_cast<const engine::Object*>(nullptr)), nullptr},
      {v->GetPart(v->gameObject()), nullptr},
  };
  // Addresses are compared, not contents: the duplicate holds the same object as part 0, so only
  // the address tells which entry was found. An unknown name, a null object and the vehicle's own
  // object all give null.
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(cases[i].got, cases[i].want) << i;
  EXPECT_EQ(v->GetRootPosition(), v->rootPositionHolder->position());
}

TEST_F(VehicleLevel, CatalogueLookupsTakeTheFirstMatchOrNone) {
  VehicleManager* m = manager();
  ASSERT_EQ(m->presets.size(), 2u);
  // A second "buggy" preset without compositions. If the last match won, the lookup of "buggy"
  // would give entry 2 and the lookup of its "pair" would give null. It is pushed before any
  // lookup, since the results are pointers into this vector.
  VehiclePreset copy = m->presets[0];
  copy.vehicleCompositions.clear();
  m->presets.push_back(copy);
  EXPECT_EQ(m->GetPreset("buggy"), &m->presets[0]);
  EXPECT_EQ(m->GetPreset("cart"), &m->presets[1]);
  EXPECT_EQ(m->GetPreset("tank"), nullptr);
  EXPECT_EQ(m->GetComposition("buggy", "pair"), &m->presets[0].vehicleCompositions[1]);
  EXPECT_EQ(m->GetComposition("cart", "crew"), &m->presets[1].vehicleCompositions[1]);
  // "pair" exists under the buggy only, so a composition is searched for in the named preset and
  // not across the whole catalogue.
  EXPECT_EQ(m->GetComposition("cart", "pair"), nullptr);
  EXPECT_EQ(m->GetComposition("tank", "solo"), nullptr);
}

TEST_F(VehicleLevel, NewCompositionsGoThroughThePresetsAndWrap) {
  VehicleManager* m = manager();
  // The spawn moves on to the next preset before it builds. From ID 0 with two presets the order
  // is 1, 0, 1, which is Cart, Buggy, Cart, and the second spawn shows the wrap.
  ASSERT_EQ(m->currentVehicleCompositionID, 0);
  const char* want[] = {"Cart", "Buggy", "Cart"};
  for (const char* name : want) {
    ASSERT_TRUE(m->SpawnNewVehicleComposition());
    ASSERT_NE(m->currentVehicle, nullptr);
    // rfind with position 0 can match only at the start, so this is a prefix test and the
    // instance's name may go on after the template's.
    EXPECT_EQ(m->currentVehicle->gameObject()->name.rfind(name, 0), 0u) << m->currentVehicle->gameObject()->name;
    EXPECT_EQ(m->currentVehicle->transform()->position(), engine::Vec3{});
    // The vehicle and one new stickman for each unit of the first composition.
    const size_t units = m->GetPreset(name == std::string("Cart") ? "cart" : "buggy")->vehicleCompositions[0].units.size();
    // The count stays at one vehicle plus its units on the second and third spawn too, so the list
    // holds the current composition and does not pile up earlier ones.
    EXPECT_EQ(m->currentCompositionObjects.size(), 1 + units);
    game.Step(1);
  }
}

TEST_F(VehicleLevel, ACrewRidesTheCartSeatedAndTheCartDrivesThemForward) {
  VehicleManager* m = manager();
  VehicleSpawnArgs args{"cart", "crew", {0, 12, 0}};
  ASSERT_TRUE(m->SpawnVehicleComposition(args));
  PVehicle* cart = m->currentVehicle.get();
  const VehicleComposition* crew = m->GetComposition("cart", "crew");
  ASSERT_EQ(m->currentCompositionObjects.size(), 1 + crew->units.size());
  // With equal frequencies, a rider given the other seat's settings would go unnoticed in the loop
  // below.
  ASSERT_NE(crew->units[1].jointFrequency, crew->units[0].jointFrequency);  // the seats differ
  std::vector<VehicleRider*> riders;
  // Entry 0 is the vehicle, and the riders follow in the order of the units, so rider i belongs to
  // unit i - 1. The same order lets riders[i] be matched with units[i] at the end.
  for (size_t i = 1; i < m->currentCompositionObjects.size(); ++i) {
    auto* r = m->currentCompositionObjects[i]->GetComponentInChildren<VehicleRider>();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->target.get(), cart);
    const VehiclePose* pose = r->GetPose("cart", crew->units[i - 1].poseName);
    ASSERT_NE(pose, nullptr);
    // One live joint must exist for each connection in the pose; a connection naming an unknown
    // part would make none and leave the count short.
    EXPECT_EQ(RiderJoints(r->stickman.get()).size(), pose->jointConnections.size());
    EXPECT_EQ(r->stickman->physicsController->jointParamsState, crew->units[i - 1].jointFrequency);
    riders.push_back(r);
  }
  // The player is none of them and stays seated on its own buggy.
  EXPECT_EQ(RiderJoints(player()).size(), rider()->GetPose("buggy", "drive")->jointConnections.size());

  game.Step(120);  // dropped onto the road and settled
  auto offsets = [&] {
    std::vector<engine::Vec3> o;
    // Measured from the cart's root along the world axes, so a rider carried along keeps its
    // offset, while a tilt of the cart also shows up in it.
    for (VehicleRider* r : riders) o.push_back(Limb(r->stickman.get(), "spine0")->rb->position() - cart->GetRootPosition());
    return o;
  };
  // Taken only after the cart has landed, so the settling of the drop does not count as movement
  // in the seat.
  const std::vector<engine::Vec3> before = offsets();
  const float x0 = cart->mainBodyRB->position().x;
  cart->SetMotionInput(1);
  game.Step(90);
  // The cart must cover more than 3 units toward +x. A rider left behind would therefore drift far
  // past the 0.25 allowed below.
  EXPECT_GT(cart->mainBodyRB->position().x, x0 + 3);
  const std::vector<engine::Vec3> after = offsets();
  for (size_t i = 0; i < riders.size(); ++i)
    EXPECT_LT(engine::Vec3::Distance(before[i], after[i]), 0.25f) << crew->units[i].poseName;
}

TEST_F(VehicleLevel, ACatalogueMissLogsTheMissingNameAndSeatsNothing) {
  VehicleManager* m = manager();
  struct Case {
    VehicleSpawnArgs args;
    const char* logged;
    bool vehicleSpawned;
  } cases[] = {
      {{"tank", "solo", {5, 3, 0}}, "no vehicle preset 'tank'", false},
      {{"buggy", "convoy", {5, 3, 0}}, "no composition 'convoy'", true},
  };
  // The order of the cases matters. A missing preset fails before a vehicle is made, so
  // currentVehicle is null after "tank". A missing composition is noticed only once the buggy
  // stands there, so the call returns false and the vehicle stays.
  for (const Case& c : cases) {
    game.log().Clear();
    EXPECT_FALSE(m->EquipStickmanWithVehicle(c.args, rider()));
    EXPECT_TRUE(game.log().Contains(c.logged)) << c.logged;
    EXPECT_EQ(m->currentVehicle != nullptr, c.vehicleSpawned) << c.logged;
    game.Step(1);
  }
  // A pose or a part the rider's sets lack.
  ASSERT_TRUE(m->EquipStickmanWithVehicle({"buggy", "solo", {5, 3, 0}}, rider()));
  game.log().Clear();
  EXPECT_FALSE(rider()->LoadVehiclePose("buggy", "handstand"));
  EXPECT_TRUE(game.log().Contains("no pose 'handstand' for vehicle 'buggy'"));
  // A copy, so that breaking a connection does not change the pose stored in the rider's sets.
  VehiclePose pose = *rider()->GetPose("buggy", "drive");
  pose.jointConnections[0].vehiclePartName = "Roof";
  // One bad part does not fail the whole pose: that connection is logged and skipped, and the
  // others are still made. A pose with 6 connections would leave 5 joints.
  EXPECT_TRUE(rider()->LoadVehiclePose(&pose));
  EXPECT_TRUE(game.log().Contains("unknown vehicle part 'Roof'"));
  EXPECT_EQ(RiderJoints(player()).size(), pose.jointConnections.size() - 1);
  game.Step(10);
}

TEST_F(VehicleLevel, PosesAreFoundInTheVehiclesSetsFirstMatchFirst) {
  VehicleRider* r = rider();
  ASSERT_GE(r->vehiclePosesSet.size(), 2u);
  // The copy keeps the first set's vehicle name, so "buggy" and "drive" now match in two sets, and
  // the pointer comparison shows that the earlier one wins.
  VehiclePoseSet second = r->vehiclePosesSet[0];
  second.poses[0].stickmanPoseName = "vehicle_lie_0";
  r->vehiclePosesSet.push_back(second);
  EXPECT_EQ(r->GetPose("buggy", "drive"), &r->vehiclePosesSet[0].poses[0]);
  EXPECT_EQ(r->GetPose("cart", "sit_back"), &r->vehiclePosesSet[1].poses[1]);
  // "sit_back" is in the cart's set only: the vehicle name picks the set, and a pose from another
  // vehicle's set is not offered.
  EXPECT_EQ(r->GetPose("buggy", "sit_back"), nullptr);
  EXPECT_EQ(r->GetPose("tank", "drive"), nullptr);
}

// Compares two lists of joints whatever their order. Limb, part, use of limits, both limits and
// the z of the axis must be exactly equal; any other joint setting is not compared.
bool SameConnections(std::vector<JointConnection> a, std::vector<JointConnection> b) {
  auto key = [](const JointConnection& c) {
    return std::tuple(c.stickmanLimbName, c.vehiclePartName, c.jointSettings.useLimits, c.jointSettings.limits.min,
                      c.jointSettings.limits.max, c.jointSettings.axis.z);
  };
  // A multiset, so that duplicate connections count. The a[0] inside decltype is never evaluated,
  // so an empty list does no harm here.
  std::multiset<decltype(key(a[0]))> ka, kb;
  for (auto& c : a) ka.insert(key(c));
  for (auto& c : b) kb.insert(key(c));
  // Two empty lists would be equal, so an empty one is rejected, or a rider with no joints would
  // pass as a match.
  return !a.empty() && ka == kb;
}

TEST_F(VehicleLevel, ASavedPoseLoadsBackTheSameJointsAndOffset) {
  VehicleRider* r = rider();
  // Kept by value: saving below appends to the vector that holds this pose, which may move it and
  // leave a pointer dangling.
  const VehiclePose original = *r->GetPose("buggy", "drive");
  EXPECT_TRUE(SameConnections(r->GetJointConnections(), original.jointConnections));
  std::vector<VehiclePose>& poses = r->vehiclePosesSet[0].poses;
  const int n = static_cast<int>(poses.size());

  // The cases build on each other. The first appends a pose at index n, and the other two name
  // that same entry and save over it. A new pose or one still called by the default name takes the
  // stickman pose's name, while a name given by hand, "lean", is kept.
  struct Case {
    const char* authoredName;  // null: a new pose one past the end
    std::string want;
  } cases[] = {{nullptr, original.stickmanPoseName}, {VehicleRider::defaultPoseName, original.stickmanPoseName},
               {"lean", "lean"}};
  for (const Case& c : cases) {
    const int at = c.authoredName ? n : static_cast<int>(poses.size());
    if (c.authoredName) poses[static_cast<size_t>(n)].poseName = c.authoredName;
    ASSERT_TRUE(r->SaveVehiclePose(0, at));
    const VehiclePose saved = poses[static_cast<size_t>(at)];
    EXPECT_EQ(saved.poseName, c.want);
    EXPECT_EQ(saved.stickmanPoseName, original.stickmanPoseName);
    EXPECT_NEAR(saved.stickmanLocalPosition.x, original.stickmanLocalPosition.x, 0.01f);
    EXPECT_NEAR(saved.stickmanLocalPosition.y, original.stickmanLocalPosition.y, 0.01f);
    EXPECT_TRUE(SameConnections(saved.jointConnections, original.jointConnections));
  }
  // Loaded back, the saved pose makes the same joints.
  ASSERT_TRUE(r->LoadVehiclePose(&poses[static_cast<size_t>(n)]));
  game.Step(1);
  EXPECT_TRUE(SameConnections(r->GetJointConnections(), original.jointConnections));
  EXPECT_EQ(RiderJoints(player()).size(), original.jointConnections.size());
  // Out of range: nothing is stored.
  EXPECT_FALSE(r->SaveVehiclePose(9, 0));
  // Saving may append exactly one past the end. The list now has n + 1 poses, so n + 1 would be
  // the next free place, and n + 5 would leave a gap.
  EXPECT_FALSE(r->SaveVehiclePose(0, n + 5));
}

TEST_F(VehicleLevel, ThePreviewSaysWhatIsMissingAndPlacesTheFigure) {
  VehicleRider* r = rider();
  const VehiclePose* pose = r->GetPose("buggy", "pillion");
  ASSERT_NE(pose, nullptr);
  // The three words answer in this order: stickman missing, vehicle missing, pose missing. Each
  // call up to the last takes away one of them, and three times False means the figure can be
  // placed.
  EXPECT_EQ(r->LoadVehiclePosePreview(nullptr), "False False True");
  // The handle is kept so the reference can be put back; the next check must see one thing
  // missing, not two.
  engine::Ref<PVehicle> v = r->target;
  r->target = nullptr;
  EXPECT_EQ(r->LoadVehiclePosePreview(pose), "False True False");
  r->target = v;
  engine::Ref<SController> c = r->stickman;
  r->stickman = nullptr;
  EXPECT_EQ(r->LoadVehiclePosePreview(pose), "True False False");
  r->stickman = c;
  game.log().Clear();
  EXPECT_EQ(r->LoadVehiclePosePreview(pose), "False False False");
  EXPECT_TRUE(game.log().Contains("False False False"));
  SAController* a = c->animationController.get();
  // The offset is added to the vehicle's root position along the world axes. No step runs after
  // the preview, so the position can be compared exactly.
  EXPECT_EQ(a->rootTransform()->position(), v->GetRootPosition() + pose->stickmanLocalPosition);
  EXPECT_EQ(c->currentSAState, a->GetAStateID("vehicle_sit_0"));
}

TEST_F(VehicleLevel, CleaningRemovesRiderJointsOnlyNeverALimbsOwnOrAGrab) {
  SController* c = player();
  ASSERT_FALSE(RiderJoints(c).empty());
  // A hand holding on to something else.
  SPController* p = c->physicsController.get();
  ASSERT_FALSE(p->grabLimbs.empty());
  SPhysicsLimb* hand = Limb(c, p->grabLimbs[0].limbName);
  ASSERT_NE(hand, nullptr);
  // This hinge looks just like a rider's joint: it sits on a limb beside the limb's own and is
  // tied to the vehicle. Only its entry as connectionHJ in the grab limb, set below, tells the
  // cleaning to spare it.
  auto* grab = hand->gameObject()->AddComponent<engine::HingeJoint>();
  grab->connectedBody = vehicle()->mainBodyRB;
  p->grabLimbs[0].connectionHJ = grab;
  rider()->CleanConnectionJoints();
  const std::vector<engine::HingeJoint*> left = RiderJoints(c);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], grab);
  for (auto& l : p->physicsLimbs)
    if (l->hj) EXPECT_TRUE(l->hj->enabled() && !l->hj->pendingDestroy()) << l->limbName;
  // The count skips joints already marked for destruction, so the step makes sure the grab is
  // still there once those are really gone.
  game.Step(1);
  EXPECT_EQ(RiderJoints(c).size(), 1u);
}

TEST(SimpleCar, AxlesDriveAndSteerFromTheAxesAndVisualsFollowTheWheels) {
  // The test boots its own game and does not use the vehicle fixture, since the car is built by
  // hand and needs neither the buggy nor a seated rider.
  testing_support::GameFixture game{"level_11"};
  ASSERT_TRUE(game.booted());
  game.Step(2);
  engine::Object* body = engine::Object::Create("Car");
  body->transform()->set_position({-200, 50, 0});
  auto* rb = body->AddComponent<engine::Rigidbody>();
  rb->mass = 100;
  rb->useGravity = false;
  auto* car = body->AddComponent<SimpleCarController>();
  car->maxMotorTorque = 300;
  car->maxSteeringAngle = 30;
  // The four axles cover each mix of motor and steering, so torque or angle reaching the wrong
  // axle shows up.
  struct Axle {
    bool motor, steering;
  } axles[] = {{true, false}, {false, true}, {true, true}, {false, false}};
  for (size_t i = 0; i < std::size(axles); ++i) {
    AxleInfo a;
    for (int side = 0; side < 2; ++side) {
      // Side 0 is the left wheel at z -0.4 and side 1 the right at 0.4. The visual is made as the
      // wheel's first child, because GetChild(0) is where the checks look for it.
      engine::Object* w = engine::Object::Create("Wheel", body->transform());
      w->transform()->set_localPosition({static_cast<float>(i) - 1.5f, -0.3f, side ? 0.4f : -0.4f});
      engine::Object::Create("Visual", w->transform());
      (side ? a.rightWheel : a.leftWheel) = w->AddComponent<engine::WheelCollider>();
    }
    a.motor = axles[i].motor;
    a.steering = axles[i].steering;
    car->axleInfos.push_back(a);
  }
  engine::Input::FeedStick(0.5f, -0.8f);
  game.Step(60);
  // The axes are read back after the steps and not assumed to equal the stick values. FixedUpdate
  // is then called by hand, so the wheels are set from exactly these readings.
  const float vertical = engine::Input::GetAxis("Vertical"), horizontal = engine::Input::GetAxis("Horizontal");
  ASSERT_NE(vertical, 0);
  ASSERT_NE(horizontal, 0);
  car->FixedUpdate();
  for (size_t i = 0; i < std::size(axles); ++i)
    for (engine::WheelCollider* w : {car->axleInfos[i].leftWheel.get(), car->axleInfos[i].rightWheel.get()}) {
      // For a vertical axis of -0.8 a motor axle would get 300 * -0.8 = -240, and a horizontal
      // axis of 0.5 would steer by 15. The other axles stay at 0.
      EXPECT_NEAR(w->motorTorque, axles[i].motor ? 300 * vertical : 0, 1e-3f) << i;
      EXPECT_NEAR(w->steerAngle, axles[i].steering ? 30 * horizontal : 0, 1e-3f) << i;
      engine::Vec3 pos;
      engine::Quat rot;
      w->GetWorldPose(pos, rot);
      engine::Transform* visual = w->transform()->GetChild(0);
      EXPECT_LT(engine::Vec3::Distance(visual->position(), pos), 1e-3f) << i;
      const engine::Quat want = rot * engine::Quat::Euler(0, 0, 90);
      // A quaternion and its negative are the same rotation, hence the absolute value. A dot above
      // 0.9999 keeps the two within about 1.6 degrees.
      EXPECT_GT(std::fabs(engine::Quat::Dot(visual->rotation(), want)), 0.9999f) << i;
    }
  engine::Input::FeedStick(0, 0);
  // Motor axles share their left wheel's forward grip, stiffened.
  car->axleInfos[0].leftWheel->forwardFriction.extremumValue = 2;
  // Axle 1 has no motor, so this 3 must stay on its left wheel: the right one keeps an extremum of
  // 1 and a stiffness of 1, while on axle 0 the right wheel takes over the 2.
  car->axleInfos[1].leftWheel->forwardFriction.extremumValue = 3;
  car->UpdateWheelsFriction();
  for (size_t i = 0; i < std::size(axles); ++i) {
    const engine::WheelFrictionCurve& r = car->axleInfos[i].rightWheel->forwardFriction;
    EXPECT_FLOAT_EQ(r.stiffness, axles[i].motor ? 1.1f : 1.0f) << i;
    if (i == 0) EXPECT_FLOAT_EQ(r.extremumValue, 2);
    if (i == 1) EXPECT_FLOAT_EQ(r.extremumValue, 1);
  }
}

}  // namespace
