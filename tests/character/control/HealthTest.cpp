#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../RoleScene.h"
#include "character/damage/BulletDamageArgs.h"
#include "character/damage/CutDamageArgs.h"
#include "character/damage/ElectricityDamageArgs.h"
#include "character/damage/ExplosionDamageArgs.h"
#include "core/effects/Decal.h"
#include "core/save/GameData_v2.h"
#include "core/save/GameDataContainer.h"
#include "engine/haptics/Haptics.h"

using namespace role_test;
using engine::Vec3;

namespace {

void ExpectColor(const engine::Color& a, const engine::Color& b) {
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  EXPECT_NEAR(a.a, b.a, 1e-5f);
}

// Sorted, so a test can list the expected sizes from smallest to largest whatever order the search
// returns.
std::vector<float> DecalSizes() {
  std::vector<float> out;
  for (Decal* d : engine::Object::FindObjectsOfType<Decal>()) out.push_back(d->startScale.x);
  std::sort(out.begin(), out.end());
  return out;
}

// Destroys at once because no frame runs between the hits of a test; the next DecalSizes must
// count the splatters of the next hit alone.
void ClearDecals() {
  for (Decal* d : engine::Object::FindObjectsOfType<Decal>()) engine::Object::DestroyImmediate(d->gameObject());
}

class UnknownDamage : public DamageArgs {};

}  // namespace

// With the multiplier at 1, a spine hit costs exactly its raw value. So 0.9 leaves health and both
// events untouched, 1.0 takes one point and raises each event once, and the head hit adds 2.0 x
// 2.5 = 5.
TEST(CollisionDamage, BelowOneNothingAtOneItCostsOne) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  ASSERT_NE(e, nullptr);
  SController* c = e->controller.get();
  c->dbs.collisionMultiplier = 1;
  int events = 0, changes = 0;
  c->OnLimbCollisionEvent.Add([&](const LimbCollisionInfo&) { ++events; });
  c->OnHealthChangedEvent.Add([&](float, float) { ++changes; });
  engine::Object* wall = Body("ground");
  SPhysicsLimb* spine = LimbNamed(c, "spine0");
  const float before = c->health();
  c->OnLimbCollision({spine, Contact(0.9f, wall)});
  EXPECT_EQ(c->health(), before);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(changes, 0);
  c->OnLimbCollision({spine, Contact(1.0f, wall)});
  EXPECT_FLOAT_EQ(c->health(), before - 1);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(changes, 1);
  // The head's modifier (2.5) counts too.
  c->OnLimbCollision({LimbNamed(c, "head"), Contact(2.0f, wall)});
  EXPECT_FLOAT_EQ(c->health(), before - 6);
}

// The raw 200 makes the multipliers readable: an enemy loses 30 to a stickman body (0.15) and 15
// to a wall (0.075), a player 0 and 2 (0.01).
TEST(CollisionDamage, MultipliersByRoleAndByTheOtherBodysLayer) {
  RoleScene s;
  SEnemy* e = s.Enemy({0, 0, 0});
  SPlayer* p = s.Player({10, 0, 0});
  ASSERT_TRUE(e && p);
  engine::Object* living = Body("stickman");
  engine::Object* wall = Body("ground");
  struct Case {
    SController* c;
    engine::Object* other;
    float expected;
  };
  SController* ec = e->controller.get();
  SController* pc = p->controller.get();
  for (const Case& k : {Case{ec, living, 30}, Case{ec, wall, 15}, Case{pc, living, 0}, Case{pc, wall, 2}}) {
    const float before = k.c->health();
    k.c->OnLimbCollision({LimbNamed(k.c, "spine0"), Contact(200, k.other)});
    EXPECT_NEAR(before - k.c->health(), k.expected, 1e-4f) << k.other->name;
  }
  // A static body (no rigidbody) on "stickman" is not another stickman.
  engine::Object* bare = engine::Object::Create("Bare");
  bare->layer = engine::Layers::NameToLayer("stickman");
  const float before = ec->health();
  ec->OnLimbCollision({LimbNamed(ec, "spine0"), Contact(100, bare)});
  // 100 at the wall rate of 0.075 gives 7.5; the stickman rate would give 15. The layer alone does
  // not choose the rate, the contact must also carry a rigidbody.
  EXPECT_NEAR(before - ec->health(), 7.5f, 1e-4f);
}

// The hits climb through the thresholds on one limb, with both multipliers at 1 so that raw value
// and damage agree. No frame runs between them, so each check sees the state right after its hit,
// before anything can fade.
TEST(CollisionDamage, BloodFlashesBoneCracksAndActionMomentsStartAtTheirThresholds) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  c->SetMaxHealth(100000);  // stays alive through every case
  c->dbs.collisionMultiplier = 1;
  c->dbs.playerCollisionMultiplier = 1;
  engine::Object* wall = Body("ground");
  engine::Object* living = Body("stickman");
  std::vector<float> moments;
  EffectsManager::actionMomentHandler = [&](engine::Transform*, float size) { moments.push_back(size); };
  SPhysicsLimb* limb = LimbNamed(c, "spine0");
  engine::SpriteRenderer* sprite = limb->limbSpriteRenderer.get();
  engine::SpriteRenderer* xray = limb->skeletonSpriteRenderer.get();
  ASSERT_TRUE(sprite && xray);
  const engine::Color base = limb->baseColor();

  // At the blood threshold (5): no blood, no flash.
  xray->color = engine::Color::clear();
  c->OnLimbCollision({limb, Contact(5, wall)});
  EXPECT_FALSE(s.Summoned<BloodParticle>());
  EXPECT_TRUE(DecalSizes().empty());
  EXPECT_EQ(sprite->color, base);

  // 6: blood, one splatter at its lower clamp, a faint colour flash, no X-ray.
  c->OnLimbCollision({limb, Contact(6, wall, {1, 2, 0}, {0, 1, 0})});
  EXPECT_TRUE(s.Summoned<BloodParticle>());
  EXPECT_EQ(DecalSizes(), std::vector<float>{1.0f});
  ExpectColor(sprite->color, engine::Color::Lerp(base, c->hitColor, 0.1f));
  EXPECT_EQ(xray->color.a, 0);
  ClearDecals();

  // 12: splatters 1.2 and 1 (clamped), X-ray at its floor 0.3, no moment off a wall.
  c->OnLimbCollision({limb, Contact(12, wall)});
  auto sizes = DecalSizes();
  ASSERT_EQ(sizes.size(), 2u);
  EXPECT_FLOAT_EQ(sizes[0], 1.0f);
  EXPECT_FLOAT_EQ(sizes[1], 1.2f);
  EXPECT_FLOAT_EQ(xray->color.a, 0.3f);
  EXPECT_EQ(s.fx->soundTagPlayDelays.count("enemyBoneCrack"), 1u);
  ClearDecals();

  // 40: both splatters at 1.75, full flash, full X-ray; only off another stickman a moment.
  c->OnLimbCollision({limb, Contact(40, wall)});
  EXPECT_EQ(DecalSizes(), (std::vector<float>{1.75f, 1.75f}));
  ExpectColor(sprite->color, c->hitColor);
  EXPECT_FLOAT_EQ(xray->color.a, 1.0f);
  EXPECT_TRUE(moments.empty());
  c->OnLimbCollision({limb, Contact(16, living)});  // 0.8 x 20: not above
  EXPECT_TRUE(moments.empty());
  c->OnLimbCollision({limb, Contact(16.5f, living)});
  // Just over the limit of 16, and reported once with size 3. The wall hit of 40 was far harder
  // yet gave no moment, so the other body counts as well as the damage.
  EXPECT_EQ(moments, std::vector<float>{3});
  EXPECT_TRUE(s.log.Contains("OnHighDamage Slowmotion"));
  EffectsManager::actionMomentHandler = nullptr;
}

TEST(CollisionDamage, OnlyThePlayerFeelsHaptics) {
  RoleScene s;
  GameData_v2::data = std::make_unique<GameDataContainer>();
  GameData_v2::data->enableVibration = true;
  SEnemy* e = s.Enemy({0, 0, 0});
  SPlayer* p = s.Player({10, 0, 0});
  engine::Object* wall = Body("ground");
  int before = engine::Haptics::requestCount();
  // The enemy loses 200 x 0.075 = 15 here, more than the 2 that already gives the player a pulse
  // below. The silence therefore comes from the role, not from a weak hit.
  e->controller->OnLimbCollision({LimbNamed(e->controller.get(), "spine0"), Contact(200, wall)});
  EXPECT_EQ(engine::Haptics::requestCount(), before);
  // 2 after the player's multiplier: light only (blood starts above 3).
  p->controller->OnLimbCollision({LimbNamed(p->controller.get(), "spine0"), Contact(200, wall)});
  EXPECT_EQ(engine::Haptics::requestCount(), before + 1);
  EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::LightImpact);
  // 20: light, medium for the blood, medium for the bone.
  p->controller->OnLimbCollision({LimbNamed(p->controller.get(), "spine0"), Contact(2000, wall)});
  // One pulse from the first hit and three from this one, where 2000 x 0.01 = 20 passes every step
  // at once.
  EXPECT_EQ(engine::Haptics::requestCount(), before + 4);
  GameData_v2::data.reset();
}

TEST(DamageRecords, EachKindHurtsByItsOwnRule) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  c->SetMaxHealth(1000);
  std::vector<DamageArgs*> heard;
  c->OnLimbDamageEvent.Add([&](SPhysicsLimb*, DamageArgs* a) { heard.push_back(a); });
  SPhysicsLimb* head = LimbNamed(c, "head");  // shot modifier 2.5

  BulletDamageArgs bullet;
  bullet.damage = 4;
  bullet.hit.point = {1, 2, 0};
  bullet.hit.normal = {-1, 0, 0};
  bullet.direction = {0, -1};
  float h = c->health();
  head->TakeDamage(&bullet);
  EXPECT_FLOAT_EQ(h - c->health(), 10);
  EXPECT_TRUE(s.Summoned<BloodParticle>());
  EXPECT_EQ(engine::Object::FindObjectsOfType<MyParticle>().size(), 1u) << "the named gun_blood burst";

  CutDamageArgs cut;
  cut.damage = 40;
  // The contact carries zero raw damage and no other body, so the loss of 7.5 can come only from
  // the cut's own damage.
  cut.c = Contact(0, nullptr);
  h = c->health();
  head->TakeDamage(&cut);
  EXPECT_FLOAT_EQ(h - c->health(), 40 * 0.075f * 2.5f);
  EXPECT_TRUE(s.Summoned<BloodParticle>());

  ExplosionDamageArgs blast;
  blast.damage = 30;
  c->dbs.explosionMultiplier = 0.5f;
  h = c->health();
  head->TakeDamage(&blast);
  EXPECT_FLOAT_EQ(h - c->health(), 15);  // no limb modifier
  // This tells something only because the check after the cut cleared the record; the cut's blood
  // would otherwise still show here.
  EXPECT_FALSE(s.Summoned<BloodParticle>());

  UnknownDamage other;
  h = c->health();
  head->TakeDamage(&other);
  // A record of an unknown kind costs nothing, yet listeners still hear it. The list below
  // compares pointers, so handlers must get the very record passed in, in the order of the hits.
  EXPECT_EQ(c->health(), h);
  EXPECT_EQ(heard, (std::vector<DamageArgs*>{&bullet, &cut, &blast, &other}));
}

TEST(DamageRecords, ABulletScreamsOnlyAboveThree) {
  for (float damage : {3.0f, 3.1f}) {
    RoleScene s;
    SEnemy* e = s.Enemy();
    BulletDamageArgs b;
    b.damage = damage;
    LimbNamed(e->controller.get(), "spine0")->TakeDamage(&b);
    EXPECT_EQ(s.fx->soundTagPlayDelays.count("playerScream"), damage > 3 ? 1u : 0u) << damage;
  }
}

TEST(DamageRecords, ElectricityFlashesEveryLimbAndScreamsOnce) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  ElectricityDamageArgs zap;
  zap.damage = 7;
  const float h = c->health();
  LimbNamed(c, "rleg3")->TakeDamage(&zap);
  EXPECT_FLOAT_EQ(h - c->health(), 7);
  // Fixes the limb count first, so the loop below cannot pass by visiting too few limbs.
  ASSERT_EQ(c->physicsController->physicsLimbs.size(), 14u);
  for (auto& l : c->physicsController->physicsLimbs) {
    EXPECT_NE(l->limbSpriteRenderer->color, l->baseColor()) << l->limbName;
    EXPECT_GE(l->skeletonSpriteRenderer->color.a, 0.5f) << l->limbName;
    EXPECT_LE(l->skeletonSpriteRenderer->color.a, 0.8f) << l->limbName;
  }
  EXPECT_EQ(s.fx->soundTagPlayDelays.count("playerScreamFire"), 1u);
}

// The bands are open at their ends: between 25 and 50 the joints go to default, under 25 to
// weak_2, and a health of exactly 50 or 25 leaves them as they were.
TEST(Health, EnemyJointsWeakenInStrictBandsOnEveryChangeThePlayersNever) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  c->SetMaxHealth(100);
  c->_health = 60;
  SPController* p = c->physicsController.get();
  auto state = [&] { return p->jointParamsState; };
  c->set_health(45);  // 60 hit for 15
  EXPECT_EQ(c->currentParamsState, JointsParamsState::default_joint);
  EXPECT_EQ(state(), JointsParamsState::default_joint);
  c->set_health(24);
  EXPECT_EQ(state(), JointsParamsState::weak_2_joint);
  for (float exact : {50.0f, 25.0f}) {
    // Neither band sets strong_2, so it serves as a marker: finding it afterwards proves that the
    // health change left the joints alone.
    p->SetJointParams(JointsParamsState::strong_2_joint);
    c->set_health(exact);
    EXPECT_EQ(state(), JointsParamsState::strong_2_joint) << exact;
  }
  // Applied again on each change within a band.
  c->set_health(40);
  p->SetJointParams(JointsParamsState::strong_2_joint);
  c->set_health(39);
  EXPECT_EQ(state(), JointsParamsState::default_joint);
  // The bar shows the value after the change.
  EXPECT_FLOAT_EQ(s.canvas().worldBarFill[c], 0.39f);

  SPlayer* pl = s.Player({10, 0, 0});
  SController* pc = pl->controller.get();
  const JointsParamsState before = pc->physicsController->jointParamsState;
  pc->set_health(10);
  EXPECT_EQ(pc->physicsController->jointParamsState, before);
}

TEST(Health, TheBarReadsZeroForAZeroMaximum) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  c->maxHealth = 0;
  // 5 divided by 0 would be infinite, so a zero maximum needs its own answer, an empty bar.
  c->set_health(5);
  EXPECT_EQ(s.canvas().worldBarFill[c], 0.0f);
  EXPECT_FALSE(std::isnan(s.canvas().worldBarFill[c]));
}

// Strength is ten times the hit's share of the maximum, capped at 1. On 100, a hit of 5 gives 0.5,
// while 40 would give 4 and is cut to 1; on 1000 the same 40 gives 0.4. A hit of exactly 3 on 100
// shows nothing.
TEST(Health, ThePlayersBloodScreenScalesWithTheHitAndClamps) {
  RoleScene s;
  SPlayer* p = s.Player();
  SController* c = p->controller.get();
  ASSERT_FLOAT_EQ(c->maxHealth, 100);
  struct Case {
    float damage;
    int screens;
    float strength;
  };
  int shown = s.canvas().bloodScreens;
  for (const Case& k : {Case{2, 0, 0}, Case{3, 0, 0}, Case{5, 1, 0.5f}, Case{3.5f, 1, 0.35f}, Case{3.1f, 1, 0.31f},
                        Case{40, 1, 1.0f}}) {
    c->TakeDamageScreenEffect(k.damage);
    EXPECT_EQ(s.canvas().bloodScreens - shown, k.screens) << k.damage;
    if (k.screens) EXPECT_FLOAT_EQ(s.canvas().lastBloodScreen, k.strength) << k.damage;
    shown = s.canvas().bloodScreens;
  }
  // Relative to the maximum.
  c->maxHealth = 1000;
  c->TakeDamageScreenEffect(40);
  EXPECT_FLOAT_EQ(s.canvas().lastBloodScreen, 0.4f);
  // Never for an enemy.
  SEnemy* e = s.Enemy({10, 0, 0});
  shown = s.canvas().bloodScreens;
  e->controller->TakeDamageScreenEffect(50);
  EXPECT_EQ(s.canvas().bloodScreens, shown);
}

// Fire takes 3 health per 0.2 s of game time, so 2 s cost 30 whatever the frame length. The step
// of 0.021 s does not divide 0.2 evenly: it takes ten frames, 0.21 s, to pass it, and if each tick
// were timed from that late frame only nine would fit.
TEST(Burning, TwoSecondsCostTenTicksAtAnyFrameRate) {
  struct Case {
    float dt, scale;
  };
  for (const Case& k : {Case{1 / 60.0f, 1}, Case{1 / 60.0f, 0.05f}, Case{1 / 30.0f, 1}, Case{0.021f, 1}}) {
    RoleScene s;
    engine::Physics::set_gravity({0, 0, 0});
    SEnemy* e = s.Enemy();
    SController* c = e->controller.get();
    c->SetMaxHealth(1000);
    s.Step(3, k.dt);
    engine::Time::set_timeScale(k.scale);
    int ticks = 0;
    c->OnHealthChangedEvent.Add([&](float, float) { ++ticks; });
    c->SetBurning(2);
    EXPECT_TRUE(c->isBurning);
    // A ceiling of 2.5 s of game time, so a fire that never goes out ends in a failed check
    // instead of an endless loop.
    const int frames = static_cast<int>(2.5f / (k.dt * k.scale));
    for (int i = 0; i < frames && c->isBurning; ++i) s.world.Frame(k.dt);
    EXPECT_FALSE(c->isBurning);
    EXPECT_EQ(ticks, 10) << k.dt << " x" << k.scale;
    EXPECT_FLOAT_EQ(c->health(), 970);
    engine::Time::set_timeScale(1);
  }
}

TEST(Burning, BurningAgainOnlyMovesTheStopAndTheDeadBurnWithoutTicks) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  c->SetMaxHealth(1000);
  s.Step(2);
  c->SetBurning(1);
  s.Step(12);  // 0.24 s: one tick
  const float tick = c->lastFireTickTime;
  EXPECT_FLOAT_EQ(c->health(), 997);
  // Comes 0.24 s into a burn of 1 s. Only the stop time moves; if the tick clock restarted too,
  // repeated ignition could put off the damage.
  c->SetBurning(2);
  EXPECT_EQ(c->lastFireTickTime, tick);
  EXPECT_FLOAT_EQ(c->stopBurnTime, engine::Time::time() + 2);
  c->Die();
  const float dead = c->health();
  // These 1.2 s carry the figure past the first burn's stop time but not the second's; the next 60
  // steps pass both.
  s.Step(60);
  EXPECT_TRUE(c->isBurning) << "the flames run to their stop time";
  EXPECT_EQ(c->health(), dead);
  s.Step(60);
  EXPECT_FALSE(c->isBurning);
  EXPECT_EQ(c->health(), dead);
}

TEST(Death, DieRunsItsStepsInOrderAndOnlyOnce) {
  RoleScene s;
  SEnemy* e = s.Enemy();
  SController* c = e->controller.get();
  std::vector<std::string> order;
  const int ignore = engine::Layers::NameToLayer("stickman-ignore");
  c->OnHealthChangedEvent.Add([&](float, float now) {
    order.push_back("health " + std::to_string(static_cast<int>(now)) +
                    (c->condition == SCondition::dead ? " dead" : " alive"));
  });
  // The checks inside the handler fix what a listener may count on: the bar, grabbing, joints and
  // layers are already in their dead state when the event goes out.
  c->OnDieEvent.Add([&] {
    order.push_back("die");
    EXPECT_FALSE(s.canvas().worldBarShown[c]);
    EXPECT_EQ(s.canvas().worldBarFill[c], 0);
    EXPECT_FALSE(c->physicsControllerSettings.useAutoGrab);
    EXPECT_EQ(c->physicsController->jointParamsState, JointsParamsState::weak_2_joint);
    for (auto& l : c->physicsController->physicsLimbs) EXPECT_EQ(l->gameObject()->layer, ignore);
    EXPECT_GT(s.fx->soundsPlayDelays["death"], -1);
  });
  c->physicsControllerSettings.useAutoGrab = true;
  s.Step(2);
  c->set_health(10);
  c->set_health(-5);
  // The fatal write announces -5 while the figure still counts as alive. Die then marks it dead,
  // sets health to 0, which announces again, and raises the die event last, so one fatal hit
  // brings listeners two health changes.
  EXPECT_EQ(order, (std::vector<std::string>{"health 10 alive", "health -5 alive", "health 0 dead", "die"}));
  // Later hits change the health silently: no second death, bar untouched.
  order.clear();
  s.canvas().worldBarFill[c] = 0;
  c->set_health(-20);
  c->Die();
  EXPECT_EQ(order, std::vector<std::string>{"health -20 dead"});
  EXPECT_EQ(s.canvas().worldBarFill[c], 0);
}

// The living run is the control: it must record touches, or the zero in the dead run would prove
// nothing about layers.
TEST(Death, ADeadRagdollFallsThroughTheLivingOntoTheGround) {
  for (bool dies : {false, true}) {
    RoleScene s;
    s.Ground(0);
    SEnemy* below = s.Enemy({0, 0, 0});
    SEnemy* above = s.Enemy({0, 2.2f, 0});
    for (auto& l : below->controller->physicsController->physicsLimbs) l->rb->isKinematic = true;
    int touches = 0;
    for (auto& l : below->controller->physicsController->physicsLimbs)
      l->OnLimbCollision.Add([&](const LimbCollisionInfo& info) {
        if (info.c.gameObject && info.c.gameObject->transform()->IsChildOf(above->transform())) ++touches;
      });
    if (dies) above->controller->Die();
    // Switched off in both runs, so that they differ only by the call to Die.
    above->controller->physicsControllerSettings.useStabilization = false;
    s.Step(100);
    if (dies) {
      EXPECT_EQ(touches, 0);
      EXPECT_LT(LimbNamed(above->controller.get(), "spine0")->GetTransform()->position().y, 0.6f);
    } else {
      EXPECT_GT(touches, 0);
    }
  }
}
