/*
 * Exercises the player and enemy roles that sit on a stickman: health, HUD, death, dust, outfits,
 * layers and the death camera. A test changes health, calls Die or raises a contact on the
 * SController, and the role's handlers turn that into effects, which are observed through
 * RoleHooks callbacks, EventManager events and the scene's log. Hooks that matter during set-up
 * are assigned before the player or enemy is created, because custom health, level scaling and
 * outfits are applied at that point.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "../RoleScene.h"
#include "character/ragdoll/DontGoThroughThings.h"
#include "character/roles/EnemyDeathEvent.h"
#include "character/roles/OnPlayerDeathEvent.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "core/util/MRandom.h"
#include "engine/render/Camera.h"

using namespace role_test;
using engine::Vec3;

namespace {

// Puts an unrelated property in front and a second health entry behind, so the lookup must go by
// name and stop at the first match. Health("250") yields speed 9, health 250, health 7, and the
// player must end up with 250.
PlayerCustomConfiguration Health(const std::string& value) {
  PlayerCustomConfiguration c;
  c.properties.push_back({"speed", "9"});
  c.properties.push_back({SPlayer::CUSTOM_HEALTH_STAT, value});
  c.properties.push_back({SPlayer::CUSTOM_HEALTH_STAT, "7"});  // only the first counts
  return c;
}

// Collects the owners of death events from the moment it is constructed. Both handlers capture
// this, so the object must stay where it was built, uncopied, for as long as events can be raised.
struct Deaths {
  std::vector<SEnemy*> enemies;
  std::vector<SPlayer*> players;
  Deaths() {
    EventManager::instance()->AddListener(EventManager::EventDelegate<EnemyDeathEvent>::Bound(
        this, 1, [this](const EnemyDeathEvent& e) { enemies.push_back(e.enemy); }));
    EventManager::instance()->AddListener(EventManager::EventDelegate<OnPlayerDeathEvent>::Bound(
        this, 2, [this](const OnPlayerDeathEvent& e) { players.push_back(e.player); }));
  }
};

CameraFollow* Camera() {
  engine::Object* o = engine::Object::Create("Camera");
  o->AddComponent<engine::Camera>();
  auto* cam = o->AddComponent<CameraFollow>();
  // Initialised by hand so that inst() can be used at once, without stepping the scene first.
  CameraFollow::InitIfNeeded(cam);
  return CameraFollow::inst();
}

}  // namespace

TEST(PlayerRole, CustomHealthTakesOnlyAWholeNumberAboveZeroThatFitsAnInt) {
  {
    RoleScene s;
    std::vector<float> hud;
    RoleHooks::setHudHealth = [&](float v) { hud.push_back(v); };
    SPlayer* p = s.Player({0, 0, 0}, Health("250"));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->controller->maxHealth, 250);
    EXPECT_FLOAT_EQ(p->controller->health(), 250);
    // Applying custom health reports to the HUD once, as a fraction: 250 of 250 is 1.0.
    EXPECT_EQ(hud, std::vector<float>{1.0f});
    EXPECT_EQ(SPlayer::instance, p);
    EXPECT_EQ(IPlayerStickman::current(), p);
  }
  // Each string breaks the rule in its own way. A parser like std::stoi would accept "12.5", "
  // 12", "+12" and "12abc" as 12, so the whole string has to be checked, and 99999999999 is above
  // the int limit of 2147483647. Every rejection keeps the template's 100 and logs exactly one
  // message.
  for (const char* bad : {"", "abc", "12.5", "-5", "0", "99999999999", " 12", "+12", "12abc"}) {
    RoleScene s;
    SPlayer* p = s.Player({0, 0, 0}, Health(bad));
    ASSERT_NE(p, nullptr);
    EXPECT_FLOAT_EQ(p->controller->maxHealth, 100) << "'" << bad << "'";
    EXPECT_FLOAT_EQ(p->controller->health(), 100);
    EXPECT_EQ(s.log.Count("custom-health"), 1) << "'" << bad << "'";
  }
  // No list, or no such property: the template's value, silently.
  RoleScene s;
  PlayerCustomConfiguration other;
  other.properties.push_back({"speed", "9"});
  SPlayer* p = s.Player({0, 0, 0}, other);
  EXPECT_FLOAT_EQ(p->controller->maxHealth, 100);
  EXPECT_EQ(s.log.Count("custom-health"), 0);
}

TEST(PlayerRole, TheHudFollowsHealthAndDeathIsAnnouncedOnce) {
  RoleScene s;
  std::vector<float> hud;
  std::vector<float> moments;
  RoleHooks::setHudHealth = [&](float v) { hud.push_back(v); };
  EffectsManager::actionMomentHandler = [&](engine::Transform*, float size) { moments.push_back(size); };
  Deaths deaths;
  SPlayer* p = s.Player();
  SController* c = p->controller.get();
  EXPECT_EQ(c->dbs.collisionMultiplier, 0.01f);
  EXPECT_EQ(c->dbs.skeletonMaxDamage, 30);
  c->set_health(40);
  // This is the only report so far: a player spawned without custom health sends nothing to the
  // HUD, and 40 of 100 gives 0.4.
  EXPECT_EQ(hud, std::vector<float>{0.4f});
  c->set_health(-10);
  // The second negative value arrives when the player is already dead. It must not raise another
  // event, slow motion or action moment, and the HUD must show 0, not a negative fraction such as
  // -0.3.
  c->set_health(-30);
  EXPECT_EQ(deaths.players, std::vector<SPlayer*>{p});
  EXPECT_EQ(hud.back(), 0);
  EXPECT_EQ(moments, std::vector<float>{4});
  EXPECT_EQ(s.log.Count("OnPlayerDeath Slowmotion"), 1);
  // The handler is a static that holds a reference to the local vector, so it is cleared before
  // that vector goes out of scope.
  EffectsManager::actionMomentHandler = nullptr;
}

// Dust has two independent sources, the player's own contact handler and the controller's. A
// strength of 50 triggers neither, 70 only one of them without any damage, and 150 both. The cost
// of 1.5 matches 150 times the collision multiplier of 0.01, with spine0 counting fully.
TEST(PlayerRole, AContactRaisesDustAndTheControllersCountedOnesRaiseItTwice) {
  struct Case {
    float raw;
    int dust;
    float cost;
  };
  for (const Case& k : {Case{50, 0, 0}, Case{70, 1, 0}, Case{150, 2, 1.5f}}) {
    RoleScene s;
    SPlayer* p = s.Player();
    SController* c = p->controller.get();
    engine::Object* wall = Body("ground");
    const float before = c->health();
    // Comparing against a count taken beforehand keeps dust that already exists out of the result.
    const size_t dustBefore = engine::Object::FindObjectsOfType<DustParticle>().size();
    SPhysicsLimb* limb = LimbNamed(c, "spine0");
    // The event is invoked directly, without a simulated collision, so the handlers see exactly
    // the strength of the case.
    limb->OnLimbCollision.Invoke(LimbCollisionInfo{limb, Contact(k.raw, wall)});
    EXPECT_EQ(engine::Object::FindObjectsOfType<DustParticle>().size() - dustBefore, static_cast<size_t>(k.dust))
        << k.raw;
    EXPECT_NEAR(before - c->health(), k.cost, 1e-4f) << k.raw;
  }
}

TEST(EnemyRole, HealthScalesWithTheLevelAndSixTenths) {
  for (float mod : {0.5f, 1.0f, 1.5f}) {
    RoleScene s;
    RoleHooks::enemyHealthModifier = [mod] { return mod; };
    SEnemy* e = s.Enemy();
    ASSERT_NE(e, nullptr);
    // For a modifier of 1.5 this is 100 * 1.5 * 0.6 = 90. Current health is scaled together with
    // the maximum, which is why the bar still reads full.
    EXPECT_FLOAT_EQ(e->controller->maxHealth, 100 * mod * 0.6f) << mod;
    EXPECT_FLOAT_EQ(e->controller->health(), 100 * mod * 0.6f) << mod;
    EXPECT_FLOAT_EQ(s.canvas().worldBarFill[e->controller.get()], 1.0f);
    EXPECT_TRUE(s.canvas().worldBarShown[e->controller.get()]);
  }
}

TEST(EnemyRole, LighterLimbsOwnLayersMasksAndNoPlayerParts) {
  RoleScene s;
  engine::Object* dropped = nullptr;
  RoleHooks::dropPlayerParts = [&](engine::Object* o) { dropped = o; };
  // Character gives a stickman whose role is not settled yet. ConfigureEnemy makes it an enemy, so
  // the state before that call can be checked first.
  engine::Object* o = s.Character({0, 0, 0});
  SEnemy* e = o->GetComponent<SEnemy>();
  SController* c = e->controller.get();
  ASSERT_TRUE(c->lerpController);
  e->ConfigureEnemy();
  EXPECT_EQ(dropped, o);
  // Gone for the controller at once, and from the object at the frame's end.
  EXPECT_FALSE(c->lerpController);
  EXPECT_FALSE(e->player);
  s.Step(1);
  EXPECT_EQ(o->GetComponent<SALerp>(), nullptr);
  EXPECT_EQ(o->GetComponent<SPlayer>(), nullptr);
  EXPECT_EQ(c->currentInitSettings.ownerType, StickmanOwnerType::AI);
  EXPECT_EQ(c->controllerState, SCState::physics);
  EXPECT_EQ(c->dbs.playerCollisionMultiplier, 0.15f);

  const int enemyLayer = engine::Layers::NameToLayer("stickman-enemy");
  for (auto& l : c->physicsController->physicsLimbs) {
    EXPECT_EQ(l->gameObject()->layer, enemyLayer) << l->limbName;
    // Enemy limbs weigh half the table value; the head, for example, goes from 0.694 to 0.347.
    EXPECT_FLOAT_EQ(l->rb->mass, SUtils::physicsLimbsInfo[l->limbName].defaultLimbMass * 0.5f) << l->limbName;
    EXPECT_EQ(l->GetComponent<DontGoThroughThings>()->layerMask, e->dontGoThroughThingsMask);
  }
  for (auto& l : c->animationController->animationLimbs) EXPECT_EQ(l->gameObject()->layer, enemyLayer);
  EXPECT_EQ(c->physicsController->grabSettings.grabMask, e->grabMask);

  // A player created after the enemy must still get full masses and its own layer, which shows
  // that configuring an enemy leaves the shared SUtils table unchanged.
  SPlayer* p = s.Player({10, 0, 0});
  s.Step(1);
  EXPECT_EQ(p->GetComponent<SEnemy>(), nullptr);
  const int playerLayer = engine::Layers::NameToLayer("stickman");
  for (auto& l : p->controller->physicsController->physicsLimbs) {
    EXPECT_EQ(l->gameObject()->layer, playerLayer);
    EXPECT_FLOAT_EQ(l->rb->mass, SUtils::physicsLimbsInfo[l->limbName].defaultLimbMass) << l->limbName;
  }
}

TEST(EnemyRole, ARandomOutfitTakesOneItemPerCacheIndependentlyEachStart) {
  RoleScene s;
  std::vector<engine::Object*> items;
  for (int i = 0; i < 6; ++i) items.push_back(engine::Object::Create("item" + std::to_string(i)));
  int dressed = 0;
  RoleHooks::equipEnemyOutfit = [&](SEnemy*) { ++dressed; };
  // Dresses one enemy and returns what it wears. The caches and the random flag must be set before
  // ConfigureEnemy, which does the drawing, and the item pointers are copied out before the enemy
  // is destroyed.
  auto start = [&] {
    engine::Object* o = s.Character({0, 0, 0});
    SEnemy* e = o->GetComponent<SEnemy>();
    e->useRandomOutfit = true;
    e->itemsCache.clear();
    // Cache k holds items 2k and 2k+1, so cache 2 offers items 4 and 5. Two choices in three slots
    // make eight possible outfits.
    for (int k = 0; k < 3; ++k) e->itemsCache.push_back(OutfitItemCache{{items[2 * k], items[2 * k + 1]}});
    e->ConfigureEnemy();
    std::vector<engine::Object*> worn;
    for (auto& r : e->currentPreset.items) worn.push_back(r.get());
    engine::Object::Destroy(o);
    return worn;
  };
  MRandom::Seed(7);
  std::vector<std::vector<engine::Object*>> runs;
  for (int i = 0; i < 24; ++i) runs.push_back(start());
  std::set<std::vector<engine::Object*>> kinds;
  for (auto& worn : runs) {
    ASSERT_EQ(worn.size(), 3u);
    for (int k = 0; k < 3; ++k) EXPECT_TRUE(worn[k] == items[2 * k] || worn[k] == items[2 * k + 1]);
    kinds.insert(worn);
  }
  // One draw shared by the three slots would give only 2 different outfits, and two slots tied
  // together only 4, so more than 4 proves that every slot draws for itself.
  EXPECT_GT(kinds.size(), 4u) << "the slots are drawn independently";
  EXPECT_EQ(dressed, 24);
  // Reseeding replays the 24 outfits only if each start consumes the same number of random draws
  // in the same order.
  MRandom::Seed(7);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(start(), runs[i]) << "seeded draws repeat";
}

TEST(EnemyRole, DiesOnceAndDrawsTheCameraOnlyFromFarAway) {
  struct Case {
    float distance;
    bool glance;
  };
  // The camera turns to a dying enemy only when the player is more than 20 away; exactly 20 does
  // not count.
  for (const Case& k : {Case{25, true}, Case{15, false}, Case{20, false}}) {
    RoleScene s;
    engine::Physics::set_gravity({0, 0, 0});
    CameraFollow* cam = Camera();
    cam->targetCamSize = 7;
    Deaths deaths;
    int disarmed = 0;
    RoleHooks::disarmEnemy = [&](SEnemy*) { ++disarmed; };
    SPlayer* p = s.Player({0, 0, 0});
    SEnemy* e = s.Enemy({k.distance, 0, 0});
    ASSERT_TRUE(p && e);
    // Together with zero gravity, kinematic limbs keep both stickmen where they were placed, so
    // the distance is still the one in the case when the enemy dies.
    for (auto* c : {p->controller.get(), e->controller.get()})
      for (auto& l : c->physicsController->physicsLimbs) l->rb->isKinematic = true;
    e->controller->set_health(-1);
    e->controller->set_health(-50);
    // The first negative health already killed the enemy. Both the lower value and the direct Die
    // must be ignored, which leaves one event and one disarm.
    e->controller->Die();
    EXPECT_EQ(deaths.enemies, std::vector<SEnemy*>{e}) << k.distance;
    EXPECT_EQ(disarmed, 1);
    EXPECT_EQ(cam->TempCoroutineStoped(), !k.glance) << k.distance;
    if (k.glance) {
      EXPECT_EQ(cam->currentRunningSettings.target.get(), LimbNamed(e->controller.get(), "spine0")->GetTransform());
      EXPECT_FLOAT_EQ(cam->currentRunningSettings.followTime, 0.5f);
      // The glance widens the camera by a fifth: the size of 7 set above becomes 8.4.
      EXPECT_FLOAT_EQ(cam->currentRunningSettings.targetCamSize, 8.4f);
      EXPECT_FALSE(cam->currentRunningSettings.useTimeDelta);
    }
    // Gravity is global, so it is put back for the next case and for later tests.
    engine::Physics::set_gravity({0, -9.81f, 0});
  }
}

TEST(EnemyRole, TheDeathCameraSkipsQuietlyWithoutAPlayerOrACamera) {
  RoleScene s;
  Deaths deaths;
  // Both enemies, at 40 and 80, lie beyond the distance of 20, so the only reason to skip the
  // camera is the absent player or the absent camera.
  SEnemy* e = s.Enemy({40, 0, 0});
  e->controller->Die();  // no player, no camera
  EXPECT_EQ(deaths.enemies.size(), 1u);
  SPlayer* p = s.Player();
  SEnemy* e2 = s.Enemy({80, 0, 0});
  e2->controller->Die();  // a player but no camera
  EXPECT_EQ(deaths.enemies.size(), 2u);
  (void)p;
}

TEST(Roles, HandlersGoWithTheirOwners) {
  RoleScene s;
  Deaths deaths;
  std::vector<float> hud;
  RoleHooks::setHudHealth = [&](float v) { hud.push_back(v); };
  SEnemy* e = s.Enemy({0, 0, 0});
  SPlayer* p = s.Player({10, 0, 0});
  SController* ec = e->controller.get();
  SController* pc = p->controller.get();
  // Only the role components are destroyed. The characters and their controllers live on, which is
  // why ec and pc, fetched beforehand, can still be used below.
  engine::Object::Destroy(e);
  engine::Object::Destroy(p);
  s.Step(1);
  EXPECT_EQ(ec->OnDieEvent.size(), 0u);
  EXPECT_EQ(pc->OnHealthChangedEvent.size(), 0u);
  EXPECT_EQ(SPlayer::instance, nullptr);
  EXPECT_EQ(IPlayerStickman::current(), nullptr);
  // With the roles gone these deaths have no handler left to announce them, so no event and no HUD
  // update may follow.
  ec->Die();
  pc->Die();
  EXPECT_TRUE(deaths.enemies.empty());
  EXPECT_TRUE(deaths.players.empty());
  EXPECT_TRUE(hud.empty());
  // And the limbs no longer reach the player's contact handler.
  SPhysicsLimb* limb = LimbNamed(pc, "spine0");
  EXPECT_EQ(limb->OnLimbCollision.size(), 1u) << "only the controller's own";
}
