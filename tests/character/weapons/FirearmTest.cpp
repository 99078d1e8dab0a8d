/*
 * Fires the player's and loose firearms and measures what each shot does: damage, trail, recoil,
 * rockets, flames and sounds. Most tests use Aimed or Loose to put a weapon at the origin pointing
 * along +x, place boards at known distances from its muzzle and then compare the boards' hit
 * counts and last damage with the expected formula. Colliders and weapons need a step between
 * creation and the shot. Time-based checks count steps of 0.02 real seconds.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "WeaponScene.h"
#include "character/damage/FireArea.h"
#include "character/weapons/BazookaBullet.h"
#include "character/weapons/BazookaWeapon.h"
#include "character/weapons/FlamethrowerWeapon.h"
#include "character/weapons/RifleWeapon.h"
#include "character/weapons/ShotgunWeapon.h"
#include "character/weapons/SniperDamageTester.h"
#include "character/weapons/SniperRifleWeapon.h"
#include "engine/Layers.h"
#include "engine/render/LineRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

using namespace weapon_test;

namespace {
// A practice board of the given thickness (x) at x = at, on a layer.
SniperDamageTester* Board(const char* name, float at, float thick = 0.1f, const char* layer = "Default",
                          float height = 3, float y = 0) {
  engine::Object* o = engine::Object::Create(name);
  // The centre is moved by half the thickness so that the near face lies exactly at the requested
  // x. The distance a ray covers then does not depend on how thick the board is.
  o->transform()->set_position({at + thick / 2, y, 0});
  o->layer = engine::Layers::NameToLayer(layer);
  o->AddComponent<engine::BoxCollider>()->size = {thick, height, 1};
  return o->AddComponent<SniperDamageTester>();
}

template <typename W>
W* Aimed(WeaponScene& s, const char* tpl) {
  W* w = s.Loose<W>(tpl, {0, 0, 0});
  s.Step(1);
  // Every layer except number 2, so boards are hit on whichever layer a test puts them.
  w->shootMask = ~0 & ~(1 << 2);
  return w;
}
}  // namespace

TEST(Rifle, DamageFallsOffToHalfAtItsRangeAndNothingBeyond) {
  // Damage falls in a straight line with distance, 10 * (1 - 0.5 * d / 15): half the range, 7.5,
  // leaves 7.5 of 10. A board at exactly 15 is already out of reach.
  struct Case {
    float distance;
    float damage;  // -1: not hit
  } cases[] = {{7.5f, 7.5f}, {3, 10 * (1 - 0.5f * 0.2f)}, {14.9f, 10 * (1 - 0.5f * 14.9f / 15)}, {15, -1}, {20, -1}};
  for (const auto& c : cases) {
    WeaponScene s;
    RifleWeapon* rifle = Aimed<RifleWeapon>(s, "Weapons/Rifle");
    rifle->damage = 10;
    rifle->damageReductionPercent = 0.5f;
    rifle->shotDistance = 15;
    const float muzzle = rifle->ShootOrigin().x;
    SniperDamageTester* board = Board("Board", muzzle + c.distance);
    s.Step(1);
    ASSERT_TRUE(rifle->Shoot());
    if (c.damage < 0) {
      EXPECT_EQ(board->hits, 0) << c.distance;
      // A miss still draws its trail, out to the full range.
      EXPECT_NEAR(rifle->lastShotEnds.at(0).x, muzzle + 15, 1e-3f);
    } else {
      EXPECT_EQ(board->hits, 1) << c.distance;
      EXPECT_NEAR(board->lastDamage, c.damage, 1e-3f) << c.distance;
      EXPECT_NEAR(rifle->lastShotEnds.at(0).x, muzzle + c.distance, 1e-3f);
      EXPECT_EQ(s.log.Count("Board : "), 1);
    }
    // The trail runs on real time and ends.
    EXPECT_TRUE(rifle->bulletLine->gameObject()->activeSelf());
    engine::Time::set_timeScale(0.05f);
    const float length = (rifle->lastShotEnds.at(0) - rifle->ShootOrigin()).magnitude();
    // The trail lasts 0.8 * shotTrailTime * length seconds. It is checked two steps before that
    // moment and four steps after it. Game time runs at a twentieth here, so a trail on game time
    // would still be visible at the second check.
    s.Step(static_cast<int>(0.8f * rifle->shotTrailTime * length / 0.02f) - 2);
    EXPECT_TRUE(rifle->bulletLine->gameObject()->activeSelf());
    s.Step(6);
    EXPECT_FALSE(rifle->bulletLine->gameObject()->activeSelf());
    engine::Time::set_timeScale(1);
  }
}

TEST(Shotgun, FourPelletsFanEvenlyAndShareTheDamage) {
  WeaponScene s;
  ShotgunWeapon* gun = Aimed<ShotgunWeapon>(s, "Weapons/Shotgun");
  gun->damage = 10;
  // Four pellets over 10 degrees leave three gaps of 3.333 each, which gives -5, -1.667, 1.667 and
  // 5.
  const float expected[] = {-5, -1.6667f, 1.6667f, 5};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(gun->PelletAngle(i), expected[i], 1e-3f);
  // An even fan divides by the number of gaps, which is zero for a single pellet, so this count
  // needs its own answer.
  gun->bulletsSplitCount = 1;
  EXPECT_EQ(gun->PelletAngle(0), 0);  // one pellet flies straight
  gun->bulletsSplitCount = 4;
  // Each pellet on its own tall board at the muzzle.
  const float muzzle = gun->ShootOrigin().x;
  // Almost touching the muzzle, so distance takes next to nothing off and each pellet delivers its
  // full share, 10 / 4 = 2.5.
  SniperDamageTester* board = Board("Wall", muzzle + 0.001f, 0.05f, "Default", 10);
  s.Step(1);
  std::vector<float> damages;
  EXPECT_TRUE(gun->Shoot());
  EXPECT_EQ(board->hits, 4);
  EXPECT_NEAR(board->lastDamage, 2.5f, 1e-2f);
  ASSERT_EQ(gun->lastShotEnds.size(), 4u);
  for (int i = 0; i < 4; ++i) {
    const engine::Vec3 d = gun->lastShotEnds[i] - gun->ShootOrigin();
    EXPECT_NEAR(std::atan2(d.y, d.x) * 57.29578f, expected[i], 0.2f);
  }
}

TEST(Shotgun, KicksTheShooterBackUnlessItAlreadyFliesBackFast) {
  for (float speed : {0.0f, 12.0f}) {
    WeaponScene s;
    s.Seed("shotgun");
    SPlayer* p = s.FlyingPlayer({0, 20, 0});
    engine::PhysicsWorld::Get().set_gravity({0, 0, 0});
    ASSERT_TRUE(p->EnterShootMode());
    s.Step(2);
    SWeaponController* wc = s.Controller(p);
    auto* gun = dynamic_cast<ShotgunWeapon*>(wc->currentWeapon.get());
    ASSERT_NE(gun, nullptr);
    const engine::Vec3 r = gun->ShootDirection();
    // All limbs get the same velocity against the line of fire, which is the direction the recoil
    // pushes.
    p->controller->physicsController->LimbsRbAction([&](engine::Rigidbody* rb) { rb->set_velocity(r * -speed); });
    ASSERT_TRUE(gun->Shoot());
    // Shoot mode can leave time slowed; at full scale the step below gives the recoil its whole
    // effect.
    engine::Time::set_timeScale(1);
    s.Step(1);
    float along = 0;
    int n = 0;
    p->controller->physicsController->LimbsRbAction([&](engine::Rigidbody* rb) {
      // Averages the limbs' speed along the recoil, since the kick need not move every limb
      // equally. From rest the average must rise, while at 12 it must stay within 0.5 of where it
      // was.
      along += engine::Vec3::Dot(rb->velocity(), r * -1.0f);
      ++n;
    });
    along /= static_cast<float>(n);
    if (speed == 0) EXPECT_GT(along, 0.05f);
    else EXPECT_NEAR(along, speed, 0.5f);
  }
}

TEST(Sniper, PassesThinBodiesNearestFirstUpToItsPenetration) {
  struct Case {
    const char* what;
    int penetration;
    std::vector<float> thickness;  // boards in order along the ray
    std::vector<std::string> processed;
    // The trail ends at the last board processed. With penetration 0 nothing is processed, yet the
    // trail still stops at the first board.
    int trailEnd;  // board index the trail ends at
  } cases[] = {
      {"five thin, penetration 3", 3, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {"B0", "B1", "B2"}, 2},
      {"a thick second board stops it", 3, {0.1f, 0.5f, 0.1f, 0.1f, 0.1f}, {"B0", "B1"}, 1},
      {"penetration 0 hits nothing", 0, {0.1f, 0.1f, 0.1f, 0.1f, 0.1f}, {}, 0},
  };
  for (const auto& c : cases) {
    WeaponScene s;
    SniperRifleWeapon* gun = Aimed<SniperRifleWeapon>(s, "Weapons/Sniper");
    gun->penetration = c.penetration;
    // Boards on this layer may be up to 0.3 thick, so 0.1 lets the shot through and 0.5 ends it.
    // The default below is thinner than every board, so a shot that passes shows that the layer's
    // own limit was used.
    gun->penetrationLayers = {{"ground-dynamic", 0.3f}};
    gun->defaultMaxThickness = 0.05f;  // Default-layer boards count as thick
    const float muzzle = gun->ShootOrigin().x;
    std::vector<SniperDamageTester*> boards;
    std::vector<engine::Rigidbody*> bodies;
    for (size_t i = 0; i < c.thickness.size(); ++i) {
      auto* b = Board(("B" + std::to_string(i)).c_str(), muzzle + 2 + 2 * static_cast<float>(i), c.thickness[i],
                      "ground-dynamic");
      auto* rb = b->gameObject()->AddComponent<engine::Rigidbody>();
      rb->useGravity = false;
      boards.push_back(b);
      bodies.push_back(rb);
    }
    s.Step(1);
    ASSERT_TRUE(gun->Shoot());
    EXPECT_EQ(gun->lastProcessed, c.processed) << c.what;
    for (size_t i = 0; i < boards.size(); ++i) {
      const bool hit = i < c.processed.size();
      EXPECT_EQ(boards[i]->hits, hit ? 1 : 0) << c.what << " " << i;
      // Also keeps the division below from running with penetration 0, a case in which no board is
      // hit.
      if (!hit) continue;
      const float d = 2 + 2 * static_cast<float>(i);
      const float share = 1 - static_cast<float>(i) / static_cast<float>(c.penetration);
      // Each board passed costs an equal share, and distance adds damage. With penetration 3 the
      // second board, at distance 4, takes 2/3 * 200 * (1 + 0.5 * 4 / 50) = 138.67.
      EXPECT_NEAR(boards[i]->lastDamage, share * 200 * (1 + 0.5f * d / 50), 1e-2f) << c.what << " " << i;
      const float v = bodies[i]->velocity().x;
      // The push varies by a fifth around 40, so the speed lies between 32 and 48.
      EXPECT_GE(v, 0.8f * 40 - 1e-3f);
      EXPECT_LE(v, 1.2f * 40 + 1e-3f);
    }
    EXPECT_NEAR(gun->lastShotEnds.at(0).x, muzzle + 2 + 2 * static_cast<float>(c.trailEnd), 1e-3f) << c.what;
  }
}

TEST(Bazooka, ThePlayersRocketEndsShootModeAnEnemysDoesNot) {
  WeaponScene s;
  s.Seed("bazooka");
  SPlayer* p = s.FlyingPlayer({0, 20, 0});
  ASSERT_TRUE(p->EnterShootMode());
  SWeaponController* wc = s.Controller(p);
  s.Step(30);
  ASSERT_TRUE(wc->currentWeapon->Shoot());
  auto* bazooka = dynamic_cast<BazookaWeapon*>(wc->currentWeapon.get());
  ASSERT_TRUE(bazooka && bazooka->lastRocket);
  // The shot only raises this flag. The controller acts on it in the next step, after which its
  // state is none.
  EXPECT_TRUE(wc->forcedShootStop);
  s.Step(1);
  EXPECT_EQ(wc->state, SWeaponControllerState::none);

  // Held by no player: neither the camera nor shoot mode is touched.
  BazookaWeapon* loose = s.Loose<BazookaWeapon>("Weapons/Bazooka", {0, -20, 0});
  s.Step(1);
  // Cleared by hand so that the loose weapon's shot would be noticed if it set the flag again.
  wc->forcedShootStop = false;
  ASSERT_TRUE(loose->Shoot());
  EXPECT_FALSE(wc->forcedShootStop);
}

TEST(Bazooka, ARocketExplodesOnceOnWhatItMeetsAndGoesAfterABoundedFlight) {
  WeaponScene s;
  engine::PhysicsWorld::Get().set_gravity({0, 0, 0});
  BazookaWeapon* gun = s.Loose<BazookaWeapon>("Weapons/Bazooka", {0, 0, 0});
  s.Step(1);
  gun->shootMask = ~0 & ~(1 << 2);
  SniperDamageTester* wall = Board("Wall", 4, 0.5f, "Default", 10);
  ASSERT_TRUE(gun->Shoot());
  // Held as a Ref because the rocket destroys itself, and the loop below needs to see that without
  // touching a dead object.
  engine::Ref<BazookaBullet> rocket = gun->lastRocket;
  ASSERT_TRUE(rocket);
  // Without steering the rocket flies straight at the wall.
  rocket->directionMaxChangeAngle = 0;
  int steps = 0;
  while (rocket && steps < 200) s.Step(1), ++steps;
  EXPECT_FALSE(rocket);  // blown up against the wall
  EXPECT_LT(steps, 40);
  (void)wall;
  // Into empty space: it goes anyway.
  gun->transform()->set_rotation(engine::Quat::AngleAxis(180, {0, 0, 1}));
  // State and ammunition are reset by hand, so the second rocket needs no wait for the delay or a
  // reload.
  gun->state = WeaponState::none;
  gun->ammoCount = 1;
  ASSERT_TRUE(gun->Shoot());
  engine::Ref<BazookaBullet> lost = gun->lastRocket;
  // The steps cover the longest flight plus five to spare, by which time a rocket that met nothing
  // must be gone too.
  s.Step(static_cast<int>(BazookaBullet::MaxFlightTime / 0.02f) + 5);
  EXPECT_FALSE(lost);
}

TEST(Flamethrower, BurnsOnlyInThePlayersHands) {
  WeaponScene s;
  FlamethrowerWeapon* loose = s.Loose<FlamethrowerWeapon>("Weapons/Flamethrower", {0, 0, 0});
  s.Step(1);
  ASSERT_TRUE(loose->fireArea);
  EXPECT_FALSE(loose->fireArea->enabled());  // an enemy never equips it for the player's shoot mode
  s.Seed("flamethrower");
  SPlayer* p = s.FlyingPlayer({10, 20, 0});
  ASSERT_TRUE(p->EnterShootMode());
  auto* held = dynamic_cast<FlamethrowerWeapon*>(s.Controller(p)->currentWeapon.get());
  ASSERT_NE(held, nullptr);
  // Entering shoot mode alone turns the flames on; no call to Shoot is needed.
  EXPECT_TRUE(held->fireArea->enabled());
  EXPECT_FALSE(held->fireSound->mute);
  engine::Ref<FireArea> area = held->fireArea;
  s.Step(30);
  s.Controller(p)->StopShooting();
  s.Step(1);
  // Leaving shoot mode may destroy the weapon together with its fire area, so the area is checked
  // only if it still exists.
  if (area) EXPECT_FALSE(area->enabled());
}

TEST(WeaponSounds, ShotsAreThrottledByHalfTheDelayAndDryFireBySecond) {
  WeaponScene s;
  RifleWeapon* rifle = Aimed<RifleWeapon>(s, "Weapons/Rifle");
  rifle->shootDelay = 0;  // every pull fires
  const float t0 = engine::Time::realtimeSinceStartup();
  rifle->PlayShotSound();
  // The entry holds a real time. Half of a zero delay adds nothing to it, so it equals the moment
  // of the call.
  const float first = s.fx->soundsPlayDelays["rifle_shot"];
  EXPECT_NEAR(first, t0, 1e-4f);
  // Both the magazine and the reserve must be empty, so that the pull is a dry one and not the
  // start of a reload.
  rifle->ammoCount = 0;
  rifle->totalAmmoCount = 0;
  EXPECT_FALSE(rifle->Shoot());
  const float dry = s.fx->soundTagPlayDelays.at("noammo_player_sound");
  // Ten steps are 0.2 s, inside the one-second limit, so the entry must not change. The 45 steps
  // further down make it 1.1 s in total, and the next dry pull sounds again.
  s.Step(10);
  EXPECT_FALSE(rifle->Shoot());
  EXPECT_EQ(s.fx->soundTagPlayDelays.at("noammo_player_sound"), dry);  // within the second: none
  s.Step(45);
  EXPECT_FALSE(rifle->Shoot());
  EXPECT_GT(s.fx->soundTagPlayDelays.at("noammo_player_sound"), dry);
}
