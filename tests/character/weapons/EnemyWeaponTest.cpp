/*
 * Follows an armed enemy from equipping to death. ArmedEnemy fills in the spawn template and
 * ConfigureEnemy equips the weapon at once, but the joints that tie it to the forearms appear only
 * after the scene has been stepped. From then on the EnemyWeaponController looks for the player,
 * aims and pulls the trigger by itself, and the enemy's death takes down joints, controller and
 * weapon in that order. A step lasts 0.02 real seconds, which the step counts rely on.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponScene.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/EnemyDeathEvent.h"
#include "character/weapons/EnemyWeaponController.h"
#include "core/events/EventManager.h"
#include "character/weapons/RifleWeapon.h"
#include "engine/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

using namespace weapon_test;

namespace {
// The weapon template and the orientation must be in place before ConfigureEnemy, because that
// call equips the weapon and fixes the aim limits. Facing left takes both the turned object and
// the orientation setting.
SEnemy* ArmedEnemy(WeaponScene& s, engine::Vec3 at, const char* weapon = "Weapons/Rifle", bool left = false) {
  engine::Object* o = s.Character(at);
  if (left) o->transform()->set_rotation(engine::Quat::Euler(0, 180, 0));
  SEnemy* e = o->GetComponent<SEnemy>();
  if (left) e->startSettings.orientation = SOrientation::left;
  auto* w = o->GetComponent<EnemyWeaponController>();
  w->currentSpawnTemplate.weaponName = "rifle";
  w->currentSpawnTemplate.weaponTemplate = engine::Ref<engine::Object>(engine::Resources::LoadTemplate(weapon));
  e->ConfigureEnemy();
  return e;
}

float SignedAngleZ(const engine::Vec3& a, const engine::Vec3& b) {
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 57.29578f;
}
}  // namespace

TEST(EnemyWeapon, EquipsOnRealTimeWithDoubleDelaysAndWeldsAFrameLater) {
  WeaponScene s;
  s.Ground(-1);
  SEnemy* e = ArmedEnemy(s, {0, 0, 0});
  auto* w = e->weaponController();
  ASSERT_NE(w, nullptr);
  SWeapon* gun = w->currentWeapon.get();
  ASSERT_NE(gun, nullptr);
  const auto* tpl = engine::Resources::LoadTemplate("Weapons/Rifle")->GetComponent<SWeapon>();
  // The largest 32-bit int serves as a reserve that does not run out in practice.
  EXPECT_EQ(gun->totalAmmoCount, 2147483647);
  EXPECT_EQ(gun->timingType, WeaponTimingType::realTime);
  // Compared with the template rather than with a fixed number, so the check holds when the
  // rifle's own delays are tuned.
  EXPECT_FLOAT_EQ(gun->shootDelay, tpl->shootDelay * 2);
  EXPECT_FLOAT_EQ(gun->reloadDelay, tpl->reloadDelay * 2);
  EXPECT_EQ(dynamic_cast<RifleWeapon*>(gun)->shootMask, w->weaponMask);
  ASSERT_TRUE(w->physicsArmsIKRoot);
  EXPECT_EQ(w->physicsArmsIKRoot->gameObject()->name, "PhysicsArmsIKRoot");
  EXPECT_EQ(w->physicsArmsIKRoot->parent(), w->p->FindLimb("spine2")->GetTransform());
  EXPECT_NEAR(w->physicsArmsIKRoot->localPosition().y, 0.2f, 1e-6f);
  // The weapon is already current here, but its joints do not exist until the steps below.
  EXPECT_TRUE(w->weaponConnectionJoints.empty());
  s.Step(2);
  auto* rb = gun->gameObject()->GetComponent<engine::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_FLOAT_EQ(rb->mass, 0.01f);
  // What stays free is movement in x and y and rotation about z, so the gun remains in the plane
  // of play.
  EXPECT_EQ(rb->constraints, engine::RigidbodyConstraints::FreezePositionZ | engine::RigidbodyConstraints::FreezeRotationX |
                                 engine::RigidbodyConstraints::FreezeRotationY);
  ASSERT_EQ(w->weaponConnectionJoints.size(), 2u);
  EXPECT_EQ(w->weaponConnectionJoints[0]->connectedBody->gameObject()->name, "larm2");
  EXPECT_EQ(w->weaponConnectionJoints[1]->connectedBody->gameObject()->name, "rarm2");
  EXPECT_FALSE(w->weaponConnectionJoints[0]->enablePreprocessing);

  // Death: the welds go at once, the dropped weapon after 5 s, the brain with the role.
  engine::Ref<engine::Object> dropped(gun->gameObject());
  // Copies of the references are taken before the death, since the controller that owns the list
  // is destroyed with it. A Ref reads as false once its object is gone.
  std::vector<engine::Ref<engine::FixedJoint>> welds(w->weaponConnectionJoints.begin(), w->weaponConnectionJoints.end());
  e->controller->set_health(-1);
  s.Step(1);
  for (auto& j : welds) EXPECT_FALSE(j);
  EXPECT_EQ(e->weaponController(), nullptr);
  EXPECT_TRUE(dropped);
  // With the step above this makes 241 steps or 4.82 s, just short of the 5 s. The 20 steps that
  // follow bring it to 5.22 s.
  s.Step(240);
  EXPECT_TRUE(dropped);
  s.Step(20);
  EXPECT_FALSE(dropped);
}

TEST(EnemyWeapon, UnarmedWithNoneAndTheDeathListenerGoesWithTheBrain) {
  WeaponScene s;
  engine::Object* o = s.Character({0, 0, 0});
  SEnemy* e = o->GetComponent<SEnemy>();
  e->ConfigureEnemy();
  auto* w = e->weaponController();
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->currentWeapon);
  // The listener is looked up by object and method, so a second delegate built from the same pair
  // finds the one the controller registered itself.
  auto delegate = EventManager::EventDelegate<EnemyDeathEvent>(w, &EnemyWeaponController::OnEnemyDeath);
  EXPECT_TRUE(EventManager::instance()->HasListener(delegate));
  // Only the controller is destroyed, while the enemy stays. The registration must end with the
  // controller, or a later enemy death would call into a destroyed object.
  engine::Object::Destroy(w);
  s.Step(1);
  EXPECT_FALSE(EventManager::instance()->HasListener(delegate));
}

TEST(EnemyWeapon, LeftFacingLimitsAreMirrored) {
  WeaponScene s;
  SEnemy* e = ArmedEnemy(s, {0, 0, 0}, "Weapons/Rifle", true);
  auto* w = e->weaponController();
  EXPECT_FLOAT_EQ(w->minAimAngle, -30);
  EXPECT_FLOAT_EQ(w->maxAimAngle, 200);
  // Turns far beyond the range show that the angle is clamped and not wrapped: 1000 ends at 200,
  // where wrapping would give 280.
  w->RotateAim(1000);
  EXPECT_FLOAT_EQ(w->aimingAngle, 200);
  w->RotateAim(-1000);
  EXPECT_FLOAT_EQ(w->aimingAngle, -30);
}

// At 20 degrees the spine counts as upright and is damped with a drag of 1. At 45 the drag drops
// to 0.05 and it may spin at up to 10 to right itself. At 75 the drag stays low. The bounds of 30
// and 60 in the branches only tell these cases apart and are not the controller's own thresholds.
TEST(EnemyWeapon, UprightsAt45DegreesAndLetsGoAt75) {
  for (float tilt : {20.0f, 45.0f, 75.0f}) {
    WeaponScene s;
    engine::PhysicsWorld::Get().set_gravity({0, 0, 0});
    SEnemy* e = ArmedEnemy(s, {0, 10, 0});
    auto* w = e->weaponController();
    engine::Rigidbody* spine = w->stabilizationLimbs.at(0).get();
    // Tilted from where it points up while standing.
    const engine::Vec3 up = spine->transform()->rotation() * w->StandingUp(0);
    const engine::Quat standing = spine->transform()->rotation();
    // Multiplying from the left tilts about the world's z axis, whatever the limb's own rotation
    // is.
    spine->transform()->set_rotation(engine::Quat::AngleAxis(tilt, {0, 0, 1}) * standing);
    ASSERT_NEAR(up.y, 1, 0.05f);
    spine->set_angularVelocity({0, 0, 0});
    // Called directly and without a step, so the values below come from this one call and not from
    // the simulation.
    w->StabilizeStickman();
    if (tilt < 30) {
      EXPECT_FLOAT_EQ(spine->angularDrag, 1);
      EXPECT_EQ(spine->angularVelocity().z, 0);
    } else if (tilt < 60) {
      EXPECT_FLOAT_EQ(spine->angularDrag, 0.05f);
      EXPECT_FLOAT_EQ(spine->maxAngularVelocity, 10);
    } else {
      EXPECT_FLOAT_EQ(spine->angularDrag, 0.05f);
    }
  }
}

namespace {
// A player standing to the side on the ragdoll, within reach.
SPlayer* Target(WeaponScene& s, engine::Vec3 at) {
  SPlayer* p = s.FlyingPlayer(at);
  // Kinematic limbs do not fall, so the target stays at the given place and height for the whole
  // test.
  p->controller->physicsController->LimbsRbAction([](engine::Rigidbody* rb) { rb->isKinematic = true; });
  return p;
}
}  // namespace

TEST(EnemyWeapon, FindsThePlayerAndFiresEveryDoubleDelayOnRealTimeAlsoInSlowMotion) {
  WeaponScene s;
  s.Ground(-1);
  SEnemy* e = ArmedEnemy(s, {0, 0, 0});
  auto* w = e->weaponController();
  SPlayer* p = Target(s, {7, 0.5f, 0});
  s.Step(40);
  EXPECT_EQ(w->targetController.get(), p->controller.get());
  EXPECT_EQ(w->weaponControllerState, EnemyWeapnControllerState::attacking);
  EXPECT_EQ(w->currentPhysicsAimLimbs.size(), 14u);
  EXPECT_EQ(w->currentAnimationAimLimbs.size(), 14u);
  // A delay of 0.5 doubled: pulled every frame, one shot per real second.
  SWeapon* gun = w->currentWeapon.get();
  // The delay becomes 0.5 * 2 = 1 real second. It is set by hand so that the expected number of
  // shots does not depend on the template.
  gun->shootDelay = 0.5f * EnemyWeaponController::enemyWeaponTimingsMultiplier;
  // Drops whatever the enemy's own shooting left behind during the first 40 steps.
  gun->state = WeaponState::none;
  int shots = 0;
  gun->OnShoot.Add([&] { ++shots; });
  // At this scale the 5 real seconds are only 0.25 s of game time. A gun timed by game time would
  // fire once at most, so 4 or 5 shots prove that it runs on real time.
  engine::Time::set_timeScale(0.05f);
  for (int i = 0; i < 250; ++i) {  // 5 real seconds
    gun->Shoot();
    s.Step(1);
  }
  engine::Time::set_timeScale(1);
  EXPECT_GE(shots, 4);
  EXPECT_LE(shots, 5);
  // Widened to 64 bits because the reserve plus the loaded rounds can exceed the largest int.
  EXPECT_GE(int64_t{gun->totalAmmoCount} + gun->ammoCount, int64_t{2147483647} - 10);  // the reserve never runs dry
}

TEST(EnemyWeapon, AHiddenPlayerIsNotFiredAtAndAnAnimatedOneOnlyAimedAt) {
  WeaponScene s;
  s.Ground(-1);
  SEnemy* e = ArmedEnemy(s, {0, 0, 0});
  auto* w = e->weaponController();
  SPlayer* p = Target(s, {7, 0.5f, 0});
  engine::Object* wall = engine::Object::Create("Wall");
  wall->transform()->set_position({3, 1, 0});
  wall->layer = engine::Layers::NameToLayer("ground");
  // Placed at x = 3, between the enemy at 0 and the player at 7, and reaching from y = -3 to 5, so
  // it covers the whole line of fire.
  wall->AddComponent<engine::BoxCollider>()->size = {0.5f, 8, 2};
  int shots = 0;
  w->currentWeapon->OnShoot.Add([&] { ++shots; });
  s.Step(200);
  EXPECT_FALSE(w->followTargetSuccess);
  EXPECT_EQ(shots, 0);
  // On the animated skeleton: aimed at its spine1, never fired at.
  engine::Object::Destroy(wall);
  // The wall is gone now, so only the animation state can keep the enemy from firing.
  p->controller->controllerState = SCState::animation;
  s.Step(100);
  EXPECT_FALSE(w->followTargetSuccess);
  ISLimb* spine1 = p->controller->animationController->FindLimb("spine1");
  // While the player is animated, the aim must follow the limb of the animated skeleton and not
  // its ragdoll counterpart.
  EXPECT_NEAR((w->targetPosition - spine1->GetTransform()->position()).magnitude(), 0, 1e-4f);
  EXPECT_EQ(shots, 0);
}
