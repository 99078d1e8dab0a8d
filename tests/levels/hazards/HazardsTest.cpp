// Blasts, fire, saws and zappers on real physics with the stickman template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/RoleScene.h"
#include "character/damage/BulletDamageArgs.h"
#include "character/damage/CutDamageArgs.h"
#include "character/damage/ElectricityDamageArgs.h"
#include "character/damage/ExplosionDamageArgs.h"
#include "character/damage/FlammableComponent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "levels/hazards/Cannon.h"
#include "levels/hazards/CircularSaw.h"
#include "levels/hazards/ClaymoreMine.h"
#include "character/damage/ExplosiveBarrel.h"
#include "character/damage/FireArea.h"
#include "levels/hazards/ZapDevice.h"

namespace {

using engine::Object;
using engine::Vec3;
using role_test::RoleScene;

// Something that can be hurt, recording what reached it.
class DamageProbe : public engine::Component, public IDamagable {
 public:
  // One entry per blast received, in order of arrival. The size tells how often the probe was hit,
  // even when the damage was 0.
  std::vector<float> explosions;
  int shocks = 0;
  // The kind of damage is found by dynamic_cast. Kinds other than explosion and electricity leave
  // the probe unchanged.
  void TakeDamage(DamageArgs* a) override {
    if (auto* e = dynamic_cast<ExplosionDamageArgs*>(a)) explosions.push_back(e->damage);
    if (dynamic_cast<ElectricityDamageArgs*>(a)) ++shocks;
  }
};

// Without a body the box is a fixed collider. With one it can be pushed, but gravity is off, so it
// stays at its height in scenes that have no ground.
Object* Box(const std::string& name, Vec3 at, bool body = false, bool trigger = false, Vec3 size = {0.5f, 0.5f, 0.5f}) {
  Object* o = Object::Create(name);
  o->transform()->set_position(at);
  auto* c = o->AddComponent<engine::BoxCollider>();
  c->size = size;
  c->isTrigger = trigger;
  if (body) o->AddComponent<engine::Rigidbody>()->useGravity = false;
  return o;
}

// A barrel has a rigidbody, and its blast radius is set to 4 so that the distances used in the
// tests can be read against that number.
ExplosiveBarrel* Barrel(const std::string& name, Vec3 at) {
  auto* b = Box(name, at, true)->AddComponent<ExplosiveBarrel>();
  b->explosionRadius = 4;
  return b;
}

struct Hazards : ::testing::Test {
  RoleScene s;
};

TEST_F(Hazards, BlastDamageFallsOffLinearlyToNothingAtTheRadius) {
  struct Case {
    float x, damage;
  };
  // The expected damage is 5 * (1 - x / 4): at x = 1 that is 3.75, at 3.99 it is 0.0125. The bomb
  // below keeps its own default damage and radius, so changing those defaults breaks this table.
  const std::vector<Case> cases = {{0, 5}, {1, 3.75f}, {2, 2.5f}, {4, 0}, {3.99f, 0.0125f}};
  std::vector<DamageProbe*> probes;
  for (auto& c : cases) probes.push_back(Box("probe", {c.x, 10, 0})->AddComponent<DamageProbe>());
  // The box is half a unit wide, so at 4.5 it starts at 4.25, outside the radius. The probe at 4
  // starts at 3.75 and is reached, which is why it must record one hit of 0 and this one no hit.
  Object* far = Box("far", {4.5f, 10, 0});
  auto* farProbe = far->AddComponent<DamageProbe>();
  auto* bomb = Object::Create("bomb")->AddComponent<Explosive>();
  engine::Ref<Explosive> alive(bomb);
  bomb->transform()->set_position({0, 10, 0});
  bomb->Detonate();
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].x);
    ASSERT_EQ(probes[i]->explosions.size(), 1u);
    EXPECT_NEAR(probes[i]->explosions[0], cases[i].damage, 1e-3f);
  }
  EXPECT_TRUE(farProbe->explosions.empty());
  bomb->Detonate();  // once only
  EXPECT_EQ(probes[0]->explosions.size(), 1u);
  // The bomb is still there for the second Detonate call above. Its removal shows after a step.
  s.Step(1);
  EXPECT_FALSE(alive);
}

TEST_F(Hazards, ABlastPushesBodiesAndHurtsEveryLimbOfAStickman) {
  SEnemy* e = s.Enemy({1.5f, 0, 0});
  ASSERT_TRUE(e);
  s.Step(2);
  // Health is read after two steps, so whatever happens while the enemy settles is not counted as
  // blast damage.
  float before = e->controller->health();
  Object* crate = Box("crate", {-1, 1, 0}, true);
  auto* bomb = Object::Create("bomb")->AddComponent<Explosive>();
  bomb->transform()->set_position({0, 1, 0});
  bomb->explosionForce = 5;
  bomb->Detonate();
  // The crate stands on the negative side of the bomb, so a push away from the blast gives a
  // negative x velocity.
  EXPECT_LT(crate->GetComponent<engine::Rigidbody>()->velocity().x, -0.5f);
  // A single hit takes 5 at the very centre, so a loss above 5 cannot come from one limb.
  EXPECT_LT(e->controller->health(), before - 5);  // more than one limb took a share
}

TEST_F(Hazards, ChainedBarrelsGoOffAFifthOfARealSecondApartInOverlapOrder) {
  engine::Time::set_timeScale(0.5f);  // the chain runs on real time
  // From A the distances are 2 to B, 2.5 to C and 3.5 to D. All lie within the blast radius of 4,
  // but D has to lie beyond the distance at which a barrel joins the chain.
  auto* a = Barrel("A", {0, 20, 0});
  auto* b = Barrel("B", {2, 20, 0});
  auto* c = Barrel("C", {-2.5f, 20, 0});
  auto* d = Barrel("D", {0, 23.5f, 0});  // in the blast, out of the chain
  engine::Ref<ExplosiveBarrel> rb(b), rc(c), rd(d);
  BulletDamageArgs shot;
  // The shot sets A off inside this call, so the log lines for the other three can be checked
  // before a step has run.
  a->TakeDamage(&shot);
  EXPECT_TRUE(s.log.Contains("Explosive B"));
  EXPECT_TRUE(s.log.Contains("Explosive C"));
  EXPECT_TRUE(s.log.Contains("Explosive D"));
  float t0 = engine::Time::unscaledTime();
  float bAt = -1, cAt = -1;
  for (int i = 0; i < 40; ++i) {
    s.Step(1);
    float t = engine::Time::unscaledTime() - t0;
    // The time is stored at the first step that finds the Ref empty, and -1 marks a barrel still
    // standing. If a barrel stays, its -1 fails the comparison below.
    if (bAt < 0 && !rb) bAt = t;
    if (cAt < 0 && !rc) cAt = t;
  }
  // With the time scale at 0.5, a delay counted in scaled time would show here as about 0.4
  // instead of 0.2. The tolerance covers times being sampled once per step.
  EXPECT_NEAR(bAt, 0.2f, 0.03f);
  EXPECT_NEAR(cAt, 0.4f, 0.03f);
  EXPECT_TRUE(rd) << "outside the chain radius nothing but the blast reaches it";
  // The time scale is global and outlives this scene, so it is put back for the tests that follow.
  engine::Time::set_timeScale(1);
}

TEST_F(Hazards, AChainLinkGoneBeforeItsTurnIsSkipped) {
  auto* a = Barrel("A", {0, 20, 0});
  auto* b = Barrel("B", {2, 20, 0});
  a->Detonate();
  // B goes after A's blast has reached it and before its own turn, so the waiting chain meets an
  // object that no longer exists.
  Object::Destroy(b->gameObject());
  s.Step(30);  // no crash, nothing left
  // The one line comes from A's blast reaching B. A second would mean that the chain had still
  // acted on it.
  EXPECT_EQ(s.log.Count("Explosive B"), 1);
}

TEST_F(Hazards, OnlyShotsAndShocksSetAnExplosiveOff) {
  struct Case {
    const char* kind;
    bool goesOff;
  };
  for (auto& c : std::vector<Case>{{"bullet", true}, {"electricity", true}, {"explosion", false}, {"cut", false}}) {
    SCOPED_TRACE(c.kind);
    auto* b = Barrel("barrel", {0, 30, 0});
    BulletDamageArgs bullet;
    ElectricityDamageArgs shock;
    ExplosionDamageArgs blast;
    CutDamageArgs cut;
    std::string k = c.kind;
    // The casts give the branches of the conditional one common type, which it needs because the
    // four argument classes differ.
    DamageArgs* args = k == "bullet" ? static_cast<DamageArgs*>(&bullet)
                       : k == "electricity" ? static_cast<DamageArgs*>(&shock)
                       : k == "explosion" ? static_cast<DamageArgs*>(&blast)
                                          : static_cast<DamageArgs*>(&cut);
    b->TakeDamage(args);
    // No step has run since the damage, so the barrel still exists and its flag can be read even
    // when it went off.
    EXPECT_EQ(b->detonated, c.goesOff);
    // The next case puts a barrel at the same spot without a step in between, so this one must
    // leave at once.
    Object::DestroyImmediate(b->gameObject());
  }
}

TEST_F(Hazards, FireBurnsStickmenAndFlammablesAndSetsOffABarrelOnItsFirstStep) {
  for (bool canBurnPlayer : {true, false}) {
    SCOPED_TRACE(canBurnPlayer);
    SPlayer* p = s.Player({0, 0, 0});
    ASSERT_TRUE(p);
    s.Step(2);
    // The ragdoll is switched on and the animated figure off, so that physical limbs are what lies
    // in the fire.
    p->controller->EnableSPhysicsObject(true);
    p->controller->EnableSAnimationObject(false);
    // The zone spans x from -1.5 to 1.5 and y from -0.5 to 2.5, which takes in the barrel, the
    // board and the player from the first step.
    auto* fire = Box("fire", {0, 1, 0}, false, true, {3, 3, 1})->AddComponent<FireArea>();
    fire->canBurnPlayer = canBurnPlayer;
    auto* barrel = Barrel("barrel", {1, 1, 0});
    barrel->explosionMask = 0;  // its blast would hurt the player too
    engine::Ref<ExplosiveBarrel> rb(barrel);
    Object* crate = Object::Create("crate");  // only its child touches the fire
    Object* board = Box("board", {-1, 1.4f, 0}, true, false, {0.2f, 0.2f, 0.2f});
    // The collider is on the child and the flammable part on the parent, so the fire has to look
    // up the hierarchy from what it touched.
    board->transform()->SetParent(crate->transform());
    auto* flame = crate->AddComponent<FlammableComponent>();
    float before = p->controller->health();
    s.Step(1);
    EXPECT_FALSE(rb) << "detonated and gone";
    EXPECT_TRUE(flame->isOnFire());
    EXPECT_EQ(p->controller->isBurning, canBurnPlayer);
    s.Step(20);  // past a burn tick
    if (canBurnPlayer) EXPECT_LT(p->controller->health(), before);
    else EXPECT_FLOAT_EQ(p->controller->health(), before);
    // Both passes use the same places, so the player, fire and crate are removed before the second
    // pass builds its own.
    for (Object* o : {p->gameObject(), fire->gameObject(), crate}) Object::DestroyImmediate(o);
    s.Step(1);
  }
}

TEST_F(Hazards, TheSawSlowsWhatTouchesItToHalfItsSpeedAtMostTwo) {
  struct Case {
    float speed, kept;
  };
  auto* saw = Box("saw", {0, 40, 0})->AddComponent<CircularSaw>();
  Object* body = Box("body", {5, 40, 0}, true);
  auto* rb = body->GetComponent<engine::Rigidbody>();
  // The speed kept is the smaller of half the speed and 2: 3.9 gives 1.95, 4 gives exactly 2 and
  // 30 is cut to 2. The rows at 0 and 1e-6 cover speeds with no usable direction.
  for (auto c : std::vector<Case>{{0, 0}, {1e-6f, 0}, {1, 0.5f}, {3.9f, 1.95f}, {4, 2}, {30, 2}}) {
    SCOPED_TRACE(c.speed);
    // The vector (3, -4) has length 5, so its unit form has y = -0.8. The check below uses that to
    // show that the saw changes the speed and keeps the direction.
    rb->set_velocity(Vec3{3, -4, 0}.normalized() * c.speed);
    engine::Collision hit;
    hit.gameObject = body;
    hit.rigidbody = rb;
    // Touch is called by hand with a filled-in Collision. Saw and body stand five units apart and
    // no step runs, so physics cannot alter the result.
    saw->Touch(hit);
    EXPECT_NEAR(rb->velocity().magnitude(), c.kept, 1e-4f);
    // A body at rest has no direction to compare, so the zero rows skip this.
    if (c.kept > 0) EXPECT_NEAR(rb->velocity().normalized().y, -0.8f, 1e-4f);
  }
}

TEST_F(Hazards, TheSawCutsLimbsBySecondsOfContact) {
  SEnemy* e = s.Enemy({0, 0, 0});
  s.Step(2);
  auto* saw = Box("saw", {0, 40, 0})->AddComponent<CircularSaw>();
  saw->damage = 50;
  float before = e->controller->health();
  // The contact names a real limb although the saw hangs 40 units up, so the loss of health comes
  // from this one call. How much is lost is left open.
  engine::Collision hit = role_test::Contact(0, e->controller->physicsController->physicsLimbs[0]->gameObject());
  saw->Touch(hit);
  EXPECT_LT(e->controller->health(), before);
}

TEST_F(Hazards, AStickmanInTheZapFieldIsShockedOncePerCooldownHoweverManyLimbsTouch) {
  SEnemy* e = s.Enemy({0, 0, 0});
  s.Step(2);
  Object* zone = Box("zapper", {0, 1, 0}, false, true, {4, 4, 1});
  Object* spark = Object::Create("spark", zone->transform());
  auto* zap = zone->AddComponent<ZapDevice>();
  zap->electicityParticle = spark->AddComponent<engine::ParticleSystem>();
  // Both ends of each range are equal, which fixes the times. The long delay keeps a second zap
  // from starting by itself during the test.
  zap->zapDelay = {100, 100};
  zap->zapDuration = {1, 1};
  zap->stickZapCooldown = {0.3f, 0.3f};
  auto* probe = Box("glass", {1, 1, 0}, true, false, {0.2f, 0.2f, 0.2f})->AddComponent<DamageProbe>();
  std::vector<float> drops;
  float last = e->controller->health();
  for (int i = 0; i < 50; ++i) {  // one second of zapping
    s.Step(1);
    float h = e->controller->health();
    // A fall in health marks a shock, stored with its time. If further limbs were shocked during
    // the cooldown, the entries would lie closer together than 0.3 and fail below.
    if (h < last) drops.push_back(engine::Time::time());
    last = h;
  }
  // With a shock about every 0.32 seconds, one second holds at least three. The check also keeps
  // the loop below from passing on an empty list.
  ASSERT_GE(drops.size(), 3u);
  for (size_t i = 1; i < drops.size(); ++i) {  // the first step after each cooldown
    EXPECT_GT(drops[i] - drops[i - 1], 0.3f);
    // The upper bound is the cooldown plus one step of 0.02, with 0.001 for rounding.
    EXPECT_LT(drops[i] - drops[i - 1], 0.3f + 0.021f);
  }
  // Fifty steps ran, so 45 leaves a few for the start and end of the zap.
  EXPECT_GE(probe->shocks, 45);  // no controller: every step of the zap
  s.Step(10);
  EXPECT_FALSE(zap->zapping());
  // The count is taken once the zap has ended, and ten more steps must not raise it although the
  // glass still lies in the zone.
  int shocks = probe->shocks;
  s.Step(10);
  EXPECT_EQ(probe->shocks, shocks);
  // The stickman gone: its cooldown entry goes with it on the next shock.
  Object::Destroy(e->gameObject());
  s.Step(1);
  // The next zap would be a long way off, so it is started by hand to bring on the shock that
  // clears the old entry.
  zap->StartZap();
  s.Step(1);
  EXPECT_TRUE(zap->stickCooldowns.empty());
}

}  // namespace

namespace {

// Brings a negative angle into the range from 0 to 360, so -30 becomes 330. The angle is the one
// in the world, with the parent's tilt included.
float ZAngle(const engine::Transform* t) {
  float z = t->rotation().eulerAngles().z;
  return z < 0 ? z + 360 : z;
}

// Plain pointers into the scene, for the tests to read and move. They own nothing, and the barrel
// goes when its cannon is destroyed.
struct CannonRig {
  Cannon* cannon;
  engine::Transform* barrel;
  engine::Transform* target;
  Object* ball;
};

// The cannon sits at y = 50, tilted by parentZ, with the muzzle one unit along the barrel. The
// target is placed by its angle in the world, not relative to the tilt. The ball that serves as
// template waits at y = -200, out of the way.
CannonRig MakeCannon(float parentZ, engine::Vec2 limits, float targetDegrees, float distance = 5) {
  Object* base = Object::Create("cannon");
  base->transform()->set_position({0, 50, 0});
  base->transform()->set_rotation(engine::Quat::Euler(0, 0, parentZ));
  Object* barrel = Object::Create("barrel", base->transform());
  barrel->transform()->set_localPosition({0, 0, 0});
  barrel->transform()->set_localRotation(engine::Quat::identity());
  Object* muzzle = Object::Create("muzzle", barrel->transform());
  muzzle->transform()->set_localPosition({1, 0, 0});
  Object* ball = Object::Create("ball");
  ball->transform()->set_position({0, -200, 0});
  ball->AddComponent<engine::SphereCollider>()->radius = 0.2f;
  ball->AddComponent<engine::Rigidbody>()->useGravity = false;
  float r = targetDegrees * 3.14159265f / 180;
  Object* target = Object::Create("target");
  target->transform()->set_position(Vec3{0, 50, 0} + Vec3{std::cos(r), std::sin(r), 0} * distance);
  auto* c = base->AddComponent<Cannon>();
  c->cannonRotationAnchor = barrel->transform();
  c->cannoballSpawnAnchor = muzzle->transform();
  c->cannonBallTemplate = ball;
  c->minMaxLocalAngles = limits;
  c->target = target->transform();
  c->rotateSpeed = 20;
  // With no ammunition the cannon aims without shooting. Tests that want shots raise the number
  // before the first step, in which the current count is filled from it.
  c->maxAmmoCount = 0;
  return {c, barrel->transform(), target->transform(), ball};
}

TEST_F(Hazards, TheBarrelFollowsWithinItsLimitsAcrossZeroAndThreeSixty) {
  struct Case {
    float parentZ;
    engine::Vec2 limits;
    float target, expected;
  };
  // Limits are local and expected angles are in the world. With the parent at 350, limits 0 to 40
  // mean 350 through zero to 30, so a target at 60 stops at 30. With limits -30 to 30, a target at
  // 200 is 130 degrees from 330 and 170 from 30, so the nearer 330 wins.
  const std::vector<Case> cases = {
      {0, {-30, 30}, 20, 20}, {0, {-30, 30}, 90, 30}, {0, {-30, 30}, 300, 330}, {0, {-30, 30}, 200, 330},
      {350, {0, 40}, 10, 10}, {350, {0, 40}, 60, 30}, {350, {0, 40}, 300, 350},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.parentZ) + " -> " + std::to_string(c.target));
    CannonRig rig = MakeCannon(c.parentZ, c.limits, c.target);
    s.Step(60);
    float z = ZAngle(rig.barrel);
    float diff = std::fmod(std::abs(z - c.expected) + 360, 360);
    // The shorter way round the circle counts: 359.5 against 0 differs by 359.5 one way and 0.5
    // the other, and 0.5 is compared.
    EXPECT_LT(std::min(diff, 360 - diff), 1.0f) << z;
    EXPECT_EQ(rig.cannon->cannonState(), Cannon::CannonState::outOffAmmo);
    Object::DestroyImmediate(rig.cannon->gameObject());
  }
}

TEST_F(Hazards, ACannonShootsItsAmmunitionThenStaysOutOfItWhileTheTargetIsNear) {
  CannonRig rig = MakeCannon(0, {-90, 90}, 10);
  rig.cannon->maxAmmoCount = 2;
  rig.cannon->shootRate = 0.1f;
  rig.cannon->shotVelocity = 10;
  s.Step(1);
  EXPECT_EQ(rig.cannon->currentAmmoCount, 2);
  std::vector<Cannon::CannonState> states;
  for (int i = 0; i < 50; ++i) {
    s.Step(1);
    states.push_back(rig.cannon->cannonState());
  }
  EXPECT_EQ(rig.cannon->currentAmmoCount, 0);
  ASSERT_EQ(rig.cannon->balls.size(), 2u);
  // From the 26th recorded step both shots are gone, so the state must hold although the target is
  // still near.
  for (int i = 25; i < 50; ++i) EXPECT_EQ(states[i], Cannon::CannonState::outOffAmmo) << i;  // no flicker
  engine::Ref<Object> first = rig.cannon->balls[0];
  ASSERT_TRUE(first);
  // Half of the shot velocity is enough to show that the ball was fired and not merely placed.
  EXPECT_GT(first->GetComponent<engine::Rigidbody>()->velocity().magnitude(), 5);
  s.Step(250);  // -1: the balls stay
  EXPECT_TRUE(rig.cannon->balls[0] && rig.cannon->balls[1]);
  EXPECT_EQ(rig.cannon->currentAmmoCount, 0);  // never refills

  // Distance outranks the empty magazine: with the target this far off the state is idle, not
  // outOffAmmo.
  rig.target->set_position({100, 50, 0});
  s.Step(1);
  EXPECT_EQ(rig.cannon->cannonState(), Cannon::CannonState::idle);
}

TEST_F(Hazards, BallsWithALifetimeGoAndAGoneBallIsSkipped) {
  CannonRig rig = MakeCannon(0, {-90, 90}, 0);
  rig.cannon->maxAmmoCount = 1;
  rig.cannon->cannonballDisapearTime = 0.5f;
  // The trunk lies between the pivot and the muzzle, close to where the ball appears.
  Object* trunk = Box("trunk", {0.5f, 50, 0});
  rig.cannon->trunkCollider = trunk->GetComponent<engine::Collider>();
  s.Step(10);
  ASSERT_EQ(rig.cannon->balls.size(), 1u);
  engine::Ref<Object> ball = rig.cannon->balls[0];
  // The ball and the trunk ignore one another just after the shot, so the ball is not stopped by
  // the cannon it leaves.
  EXPECT_TRUE(engine::Physics::GetIgnoreCollision(ball->GetComponent<engine::Collider>(), trunk->GetComponent<engine::Collider>()));
  // After ten steps the ball was still there. Forty in all make 0.8 seconds, past its lifetime of
  // 0.5.
  s.Step(30);
  EXPECT_FALSE(ball);
  s.Step(40);  // the trunk's re-enable finds no ball: nothing happens
  // A vanished ball leaves an empty Ref in the list, which keeps its length. Code that walks the
  // list has to test the entries.
  EXPECT_FALSE(rig.cannon->balls[0]);
}

TEST_F(Hazards, AMineBeepsOncePerPeriodBlinksItsLineAndAnyLimbSetsItOff) {
  Object* o = Box("mine", {0, 0.5f, 0}, false, true, {1, 1, 1});
  auto* line = o->AddComponent<engine::LineRenderer>();
  auto* mine = o->AddComponent<ClaymoreMine>();
  mine->lineRend = line;
  mine->lineGradient = engine::Gradient::Between({1, 0, 0, 1}, {1, 0, 0, 0.5f});
  mine->colorKeys = mine->lineGradient.colorKeys;
  mine->alphaKeys = {{1, 0}};  // fewer working keys than the source: bounded by the shorter
  mine->colorBlinkCurve = engine::AnimationCurve::Linear(0, 1, 1, 0);
  int beeps = 0;
  bool was = false;
  for (int i = 0; i < 150; ++i) {  // three periods
    s.Step(1);
    // A beep is counted when the flag goes from false to true, so a flag that stays up over
    // several steps counts once.
    if (mine->beepFlag && !was) ++beeps;
    was = mine->beepFlag;
  }
  EXPECT_EQ(beeps, 3);
  float p = std::fmod(engine::Time::time(), 1.0f);
  // The first source key has alpha 1 and the curve falls from 1 to 0 over the one-second period,
  // so a quarter into it the alpha is 0.75. One step changes it by 0.02, which the tolerance
  // covers.
  EXPECT_NEAR(line->colorGradient.alphaKeys[0].alpha, 1 - p, 0.03f);
  engine::Ref<ClaymoreMine> alive(mine);
  SEnemy* e = s.Enemy({0, 0, 0});
  ASSERT_TRUE(e);
  // The enemy stands in the mine's trigger box, and the empty Ref afterwards shows that the mine
  // went off and removed itself.
  s.Step(3);
  EXPECT_FALSE(alive);
}

}  // namespace
