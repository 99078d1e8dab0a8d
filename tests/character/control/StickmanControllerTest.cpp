/*
 * Checks how a ragdoll figure is driven: torque, self-righting, joint presets, per-owner set-up,
 * the parts of a physics step, player input and letting go. A test either builds one sphere whose
 * motion can be worked out by hand, or spawns a whole figure, initialises it, steps the scene and
 * reads limbs and controller back. Overrides that must last come after InitializeWithSettings,
 * because that call writes the controller state and the auto-grab flag itself. Gravity is set
 * through a static call, so tests that zero it put it back at the end. One scene step is 0.02 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../RagdollScene.h"
#include "character/seams/ISpecialEquipmentHolder.h"
#include "character/roles/SPlayer.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SUtils.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"

using namespace ragdoll_test;
using engine::Vec3;

namespace {

// One round body carrying a ragdoll controller, for exact torque figures.
struct OneBody {
  engine::Rigidbody* rb = nullptr;
  SPController* phys = nullptr;
  explicit OneBody(Vec3 at = {0, 5, 0}) {
    engine::Object* o = engine::Object::Create("Body");
    o->transform()->set_position(at);
    o->AddComponent<engine::SphereCollider>()->radius = 1;
    rb = o->AddComponent<engine::Rigidbody>();
    // With no drag, one step adds torque * 0.02 / inertia to the spin, which is the figure the
    // tests compare against.
    rb->angularDrag = 0;
    rb->useGravity = false;
    auto* limb = o->AddComponent<SPhysicsLimb>();
    limb->rb = rb;
    phys = o->AddComponent<SPController>();
    // The same body is both the torque limb and the stabilised one, so SetTorque and
    // StabilizeStickman can each be measured on it.
    phys->torqueControllLimbs = {limb};
    phys->stabilizationLimbs = {rb};
    // A factor of 1 lets the expected stabilising torque be written from the tilt alone.
    phys->stabilizationTorque = 1;
  }
};

// Reports whatever time a test writes into it, so the delay since equipping is under the test's
// control.
class FixedEquipTime : public engine::Component, public ISpecialEquipmentHolder {
 public:
  float at = 0;
  float lastEquipedItemTime() const override { return at; }
};

}  // namespace

TEST(Torque, AboveATenthTurnsAtTheStepRateWithTheCap) {
  Scene s;
  OneBody b;
  s.Step(1);
  // Sphere of radius 1 and mass 1: inertia 0.4. Torque 100 * 0.02 * 30 = 60.
  b.phys->SetTorque(-100);
  s.Step(1);
  // 60 * 0.02 / 0.4 gives 3 rad/s after one step; the sign follows the negative input.
  EXPECT_NEAR(b.rb->angularVelocity().z, -60 * 0.02f / 0.4f, 0.05f);
  EXPECT_FLOAT_EQ(b.rb->maxAngularVelocity, 10);
  s.Step(20);
  // The cap holds the spin at the start of each step; one step's push rides on it.
  float w = b.rb->angularVelocity().z;
  // The body enters the step at -10 and the step adds another -3, so the reading settles near -13,
  // beyond the cap.
  EXPECT_NEAR(w, -10 - 60 * 0.02f / 0.4f, 0.05f) << "capped";
  s.Step(20);
  EXPECT_NEAR(b.rb->angularVelocity().z, w, 0.01f) << "no longer speeding up";

  // Ten units to the side, so the two spheres of radius 1 cannot touch.
  OneBody quiet({10, 5, 0});
  s.Step(1);
  // Exactly 0.1 is still on the quiet side of the threshold: no spin, and the cap keeps the value
  // it had before.
  quiet.phys->SetTorque(0.1f);
  s.Step(5);
  EXPECT_EQ(quiet.rb->angularVelocity().z, 0);
  EXPECT_FLOAT_EQ(quiet.rb->maxAngularVelocity, 7) << "cap set only while torque is applied";
}

TEST(Torque, ControllerTorqueByStateAndDirectionForBothOrientations) {
  for (float turn : {0.0f, 180.0f}) {
    Scene s;
    engine::Physics::set_gravity({0, 0, 0});
    ASSERT_NE(s.Spawn({0, 3, 0}, turn), nullptr);
    // The orientation setting has to agree with the turn the figure was spawned with.
    s.sc->InitializeWithSettings(
        Settings(StickmanOwnerType::AI, turn == 0 ? SOrientation::right : SOrientation::left));
    // With stabilising, active animation and auto-grab off, the spin measured below comes from
    // ApplyTorque.
    s.sc->physicsControllerSettings.useStabilization = false;
    s.sc->physicsControllerSettings.useActiveAnimation = false;
    s.sc->physicsControllerSettings.useAutoGrab = false;
    s.phys->airTorque = 80;
    s.sc->ApplyTorque(1);
    // Input +1 becomes -airTorque, since a negative turn about z is clockwise on screen.
    EXPECT_FLOAT_EQ(s.phys->torque, -80) << "in the air";
    s.Step(10);
    // Right is clockwise on screen whichever way the figure faces.
    EXPECT_LT(s.Limb(0)->rb->angularVelocity().z, -0.5f) << "turn " << turn;
    engine::Physics::set_gravity({0, -9.81f, 0});
  }
}

// Tilts above 30 and up to 60 degrees get a righting torque that grows as tilt^1.5; 60 still
// counts and 61 gets nothing. Within 30 degrees there is no torque, but the drag goes up to 1.
TEST(Stabilisation, BandsAtThirtyAndSixtyDegrees) {
  struct Case {
    float tilt;
    float expectedOmega;  // after one step, from rest
    float drag;
  };
  // Tilted counter-clockwise by `tilt`: the torque turns it back clockwise.
  const float k = 0.02f * 0.02f / 0.4f;  // step * torque-to-velocity over one step
  // k comes to 0.001, so a tilt of 45 gives 301.9 * 0.001, about 0.30 rad/s, against the tilt. The
  // body starts with zero drag, so a reading of 0.05 or 1 was written by StabilizeStickman.
  const std::vector<Case> cases = {
      {45, -std::pow(45.0f, 1.5f) * k, 0.05f},
      {-45, std::pow(45.0f, 1.5f) * k, 0.05f},
      {60, -std::pow(60.0f, 1.5f) * k, 0.05f},
      {61, 0, 0.05f},
      {20, 0, 1},
  };
  for (const Case& c : cases) {
    Scene s;
    OneBody b;
    b.rb->transform()->set_rotation(engine::Quat::Euler(0, 0, c.tilt));
    s.Step(1);
    b.phys->StabilizeStickman();
    s.Step(1);
    // The tolerance is 2% of the expected value; the small constant keeps it above zero for the
    // cases that expect no spin.
    EXPECT_NEAR(b.rb->angularVelocity().z, c.expectedOmega, std::fabs(c.expectedOmega) * 0.02f + 1e-4f) << c.tilt;
    EXPECT_FLOAT_EQ(b.rb->angularDrag, c.drag) << c.tilt;
    if (std::fabs(c.tilt) > 30 && std::fabs(c.tilt) <= 60) EXPECT_FLOAT_EQ(b.rb->maxAngularVelocity, 20);
  }
  // Inside 30 degrees any spin is stopped.
  Scene s;
  OneBody b;
  b.rb->transform()->set_rotation(engine::Quat::Euler(0, 0, 10));
  s.Step(1);
  b.rb->set_angularVelocity({0, 0, 4});
  b.phys->StabilizeStickman();
  // Read without a step in between, so the call itself clears the spin rather than drag wearing it
  // down.
  EXPECT_EQ(b.rb->angularVelocity().z, 0);
}

TEST(Stabilisation, TurnsATiltedFigureBackUpAndHoldsIt) {
  Scene s;
  engine::Physics::set_gravity({0, 0, 0});
  ASSERT_NE(s.Spawn({0, 3, 0}), nullptr);
  s.root->transform()->set_rotation(engine::Quat::Euler(0, 0, 50));
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
  s.sc->physicsControllerSettings.useAutoGrab = false;
  // Unsigned angle between the root limb's up direction and world up, so leaning either way counts
  // the same.
  auto tilt = [&] { return engine::Vec2::Angle(s.Limb(0)->GetTransform()->up().xy(), {0, 1}); };
  s.Step(1);
  // One step is too short to right the figure; this shows that the 50 degree tilt really reached
  // the ragdoll.
  EXPECT_GT(tilt(), 45);
  s.Step(100);
  // Righting stops at the edge of the 30 degree band rather than at upright, so the limit is 30
  // plus half a degree of slack.
  EXPECT_LE(tilt(), 30.5f);
  s.Step(50);
  EXPECT_LE(tilt(), 30.5f) << "held inside the band";
  engine::Physics::set_gravity({0, -9.81f, 0});
}

TEST(JointPresets, EveryPresetSetsItsSpringsAndTheStoredValueIsClamped) {
  Scene s;
  ASSERT_NE(s.Spawn(), nullptr);
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
  ASSERT_EQ(s.phys->paramsPresets.size(), 7u);
  float previous = -1;
  for (int v = 0; v <= 6; ++v) {
    auto state = static_cast<JointsParamsState>(v);
    s.phys->SetJointParams(state);
    EXPECT_EQ(s.phys->jointParamsState, state);
    const JointParamsPreset* p = nullptr;
    // Presets are matched by name, so their order in the list does not matter.
    for (auto& pr : s.phys->paramsPresets)
      if (pr.presetName == JointsParamsStateName(state)) p = &pr;
    ASSERT_NE(p, nullptr) << v;
    ASSERT_EQ(p->jointParams.size(), 14u);
    // Starts at 1 because limb 0 is the root, although the preset has an entry for it too.
    for (int i = 1; i < 14; ++i) {
      EXPECT_FLOAT_EQ(s.Limb(i)->hj->spring.spring, p->jointParams[i].spring) << v << " " << i;
      EXPECT_FLOAT_EQ(s.Limb(i)->hj->spring.damper, p->jointParams[i].damp) << v << " " << i;
    }
    EXPECT_GT(s.Limb(1)->hj->spring.spring, previous) << "presets get stiffer";
    previous = s.Limb(1)->hj->spring.spring;
  }
  // Targets are left alone by a preset change.
  s.Limb(4)->hj->spring.targetPosition = 33;
  s.phys->SetJointParams(JointsParamsState::weak_0_joint);
  EXPECT_FLOAT_EQ(s.Limb(4)->hj->spring.targetPosition, 33);

  struct Stored {
    int value;
    JointsParamsState expected;
  };
  // Stored numbers are limited to 0..6: 2 is used as it is, 99 becomes 6 and -5 becomes 0.
  for (Stored st : {Stored{2, JointsParamsState::weak_0_joint}, Stored{99, JointsParamsState::strong_2_joint},
                    Stored{-5, JointsParamsState::weak_2_joint}}) {
    engine::Settings::SetInt("jointParamsValue", st.value);
    s.sc->InitializeWithSettings(Settings(StickmanOwnerType::Player));
    EXPECT_EQ(s.phys->jointParamsState, st.expected) << st.value;
    EXPECT_EQ(s.sc->currentInitSettings.jointParamsState, st.expected) << st.value;
  }
  // Other owners use the preset they are given.
  PInitSettings ai = Settings(StickmanOwnerType::AI);
  ai.jointParamsState = JointsParamsState::weak_1_joint;
  // The stored value is still -5 here, so getting weak_1_joint shows that an AI figure does not
  // read it.
  s.sc->InitializeWithSettings(ai);
  EXPECT_EQ(s.phys->jointParamsState, JointsParamsState::weak_1_joint);
}

TEST(InitializeWithSettings, PerOwnerStateAutoGrabPresetAndHealthBar) {
  struct Case {
    StickmanOwnerType owner;
    SCState state;
    bool autoGrab;
    JointsParamsState preset;
    bool weakens;
    bool bar;
  };
  // Only the player takes the stored preset, 3, which is default_joint. The AI keeps the
  // weak_1_joint it is given, while the dummy ends with strong_2_joint despite being given the
  // same. The stored autoGrab of 0 does not stop the AI from grabbing.
  const std::vector<Case> cases = {
      {StickmanOwnerType::Player, SCState::animation, false, JointsParamsState::default_joint, false, false},
      {StickmanOwnerType::AI, SCState::physics, true, JointsParamsState::weak_1_joint, true, true},
      {StickmanOwnerType::Dummy, SCState::animation, false, JointsParamsState::strong_2_joint, false, false},
  };
  for (const Case& c : cases) {
    Scene s;
    ASSERT_NE(s.Spawn(), nullptr);
    engine::Settings::SetInt("autoGrab", 0);
    engine::Settings::SetInt("jointParamsValue", 3);
    s.sc->physicsControllerSettings.useAutoGrab = true;
    // The weakening flag and the health bar start opposite to what is expected, so a pass means
    // that initialising wrote them. Health likewise starts at 3 and must be refilled to maxHealth.
    s.sc->changeParamsStateAccordingToHealth = !c.weakens;
    s.sc->healthbar->SetActive(!c.bar);
    s.sc->maxHealth = 80;
    s.sc->_health = 3;
    PInitSettings st = Settings(c.owner);
    st.jointParamsState = JointsParamsState::weak_1_joint;
    s.sc->InitializeWithSettings(st);
    const char* name = StickmanOwnerTypeName(c.owner);
    EXPECT_TRUE(s.log.Contains(std::string("InitializeWithSettings ") + name));
    EXPECT_EQ(s.sc->controllerState, c.state) << name;
    EXPECT_EQ(s.sc->physicsControllerSettings.useAutoGrab, c.autoGrab) << name;
    EXPECT_EQ(s.sc->currentInitSettings.jointParamsState, c.preset) << name;
    EXPECT_EQ(s.sc->changeParamsStateAccordingToHealth, c.weakens) << name;
    EXPECT_EQ(s.sc->healthbar->activeSelf(), c.bar) << name;
    EXPECT_FLOAT_EQ(s.sc->health(), 80) << name;
  }
}

TEST(InitializeWithSettings, ReinitialisingWiresEachLimbEventOnce) {
  Scene s;
  ASSERT_NE(s.Spawn(), nullptr);
  int damage = 0;
  s.sc->OnLimbDamageEvent.Add([&](SPhysicsLimb*, DamageArgs*) { ++damage; });
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::Player));
  // Three initialisations in a row on one figure: if each one subscribed again, the single hit
  // below would be counted three times.
  s.sc->InitializeForVehicle("vehicle_sit_0");
  s.sc->InitializeForVehicle("vehicle_drive_0");
  DamageArgs hit;
  s.Limb(3)->TakeDamage(&hit);
  EXPECT_EQ(damage, 1);
  for (int i = 0; i < 14; ++i) {
    EXPECT_EQ(s.Limb(i)->OnGetDamage.size(), 1u) << i;
    EXPECT_EQ(s.Limb(i)->OnLimbCollision.size(), 1u) << i;
  }
  // The vehicle pose came through: applied pose, kinematic off.
  EXPECT_TRUE(s.sc->currentInitSettings.applyAnimationControllerPose);
  EXPECT_FALSE(s.Limb(0)->rb->isKinematic);
}

TEST(PhysicsStep, RunsOnlyInPhysicsInTheFixedOrder) {
  Scene s;
  ASSERT_NE(s.Spawn({0, 3, 0}), nullptr);
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::Player));
  std::vector<std::string> parts;
  // Each part announces its name as it runs, so the list records both which parts ran and in what
  // order.
  s.sc->OnPhysicsStepPart.Add([&](const char* p) { parts.push_back(p); });
  s.Step(3);
  EXPECT_TRUE(parts.empty()) << "the player starts in animation";
  s.sc->controllerState = SCState::physics;
  s.sc->physicsControllerSettings = {true, true, true, true};
  s.Step(1);
  EXPECT_EQ(parts, (std::vector<std::string>{"JointAnglesToAnimation", "StepGrab", "StabilizeStickman"}));
  parts.clear();
  // Dropping auto-grab removes only StepGrab; the other two keep their order.
  s.sc->physicsControllerSettings.useAutoGrab = false;
  s.Step(1);
  EXPECT_EQ(parts, (std::vector<std::string>{"JointAnglesToAnimation", "StabilizeStickman"}));
}

TEST(PlayerInput, RoundedAxisAndStunts) {
  // Halves go to the nearest even number: 0.5 and -0.5 give 0, but 1.5 gives 2. A stick pushed
  // exactly half way therefore does nothing.
  EXPECT_EQ(SController::RoundAxis(0.5f), 0);
  EXPECT_EQ(SController::RoundAxis(-0.5f), 0);
  EXPECT_EQ(SController::RoundAxis(0.51f), 1);
  EXPECT_EQ(SController::RoundAxis(1.0f), 1);
  EXPECT_EQ(SController::RoundAxis(1.5f), 2);
  EXPECT_EQ(SController::RoundAxis(-1.0f), -1);

  Scene s;
  engine::Input::Install();
  engine::Physics::set_gravity({0, 0, 0});
  ASSERT_NE(s.Spawn({0, 3, 0}), nullptr);
  auto* player = s.root->AddComponent<SPlayer>();
  player->controller = s.sc;
  player->ConfigurePlayer({});
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::Player));
  // Standing on a stage: no torque, no stunt.
  s.sc->PlayStunt("stunt_flip_0", 0.1f);
  s.Step(1);
  // During a cross-fade the stunt is the next state and only later the current one, so both are
  // checked.
  EXPECT_NE(s.anim->anim->nextStateName(), "stunt_flip_0");
  EXPECT_NE(s.anim->anim->currentStateName(), "stunt_flip_0");
  s.sc->controllerState = SCState::physics;
  s.sc->PlayStunt("stunt_flip_0", 0.1f);
  s.Step(1);
  EXPECT_TRUE(s.anim->anim->currentStateName() == "stunt_flip_0" || s.anim->anim->nextStateName() == "stunt_flip_0");
  // Keyboard right: clockwise torque.
  engine::Input::FeedKey(engine::KeyCode::RightArrow, true);
  s.Step(1);
  EXPECT_EQ(s.sc->torqueInput, 1);
  // The figure floats without gravity, so the torque for being in the air applies.
  EXPECT_FLOAT_EQ(s.phys->torque, -s.phys->airTorque);
  engine::Input::FeedKey(engine::KeyCode::RightArrow, false);
  s.Step(1);
  EXPECT_EQ(s.sc->torqueInput, 0);
  EXPECT_FLOAT_EQ(s.phys->torque, 0);
  // Clears the key state so that it does not carry over into later tests.
  engine::Input::Reset();
  engine::Physics::set_gravity({0, -9.81f, 0});
}

TEST(Ungrab, ReleasesHandsOnlyAfterTheEquipDelay) {
  Scene s;
  engine::Physics::set_gravity({0, 0, 0});
  ASSERT_NE(s.Spawn(), nullptr);
  // Animator and IK are switched off so that neither moves the pose while the hands are on the
  // rod.
  s.anim->anim->set_enabled(false);
  s.anim->ikController->ActivateIK(false, SOrientation::none);
  auto* player = s.root->AddComponent<SPlayer>();
  player->controller = s.sc;
  player->ConfigurePlayer({});
  auto* equip = s.root->AddComponent<FixedEquipTime>();
  s.sc->specialEquipmentHolder = equip;
  s.sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
  s.sc->physicsControllerSettings.useActiveAnimation = false;
  s.sc->physicsControllerSettings.useStabilization = false;
  engine::Object* rod = StaticBox("Rod", s.phys->grabLimbs[0].grabPoint->position(), {0.05f, 0.6f, 0.5f}, "grabable");
  // A trigger can be detected by the hand without pushing the figure away.
  rod->GetComponent<engine::BoxCollider>()->isTrigger = true;
  // A zipline joint on the player, as a zipline would make it.
  auto* zip = s.Limb(5)->gameObject()->AddComponent<engine::ConfigurableJoint>();
  s.sc->ziplineJoint = zip;
  s.Step(2);
  ASSERT_TRUE(s.phys->isGrabbing());
  // The delay counts from this moment, after the grab, so the first Ungrab falls inside it and the
  // second, 45 steps later, outside.
  equip->at = engine::Time::time();
  s.Step(10);  // 0.2 s after equipping
  s.sc->Ungrab();
  EXPECT_EQ(s.sc->ziplineJoint.get(), nullptr) << "the zipline lets go at once";
  EXPECT_TRUE(s.phys->isGrabbing()) << "hands keep hold right after equipping";
  s.Step(35);  // 0.9 s after equipping
  s.sc->Ungrab();
  EXPECT_FALSE(s.phys->isGrabbing());
  engine::Physics::set_gravity({0, -9.81f, 0});
}
