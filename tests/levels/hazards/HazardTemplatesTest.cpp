// The hazard templates as a level places them.
#include <gtest/gtest.h>

#include <string>

#include "character/RoleScene.h"
#include "character/damage/FlammableComponent.h"
#include "character/damage/SimpleFlammable.h"
#include "engine/Resources.h"
#include "engine/audio/AudioSource.h"
#include "levels/hazards/Cannon.h"
#include "levels/hazards/CircularSaw.h"
#include "levels/hazards/ClaymoreMine.h"
#include "character/damage/ExplosiveBarrel.h"
#include "character/damage/FireArea.h"
#include "levels/hazards/ZapDevice.h"

namespace {

using engine::Object;
using engine::Vec3;

// The name is appended to "LevelObjects/", so callers pass the bare template name. The result is
// handed back unchecked: the first test asserts on it before use.
Object* Place(const char* name, Vec3 at) {
  return Object::Instantiate(engine::Resources::LoadTemplate(std::string("LevelObjects/") + name), at,
                             engine::Quat::identity());
}

TEST(HazardTemplates, EachLoadsWithItsReferencesAndClips) {
  role_test::RoleScene s;
  Object* saw = Place("CircularSaw", {0, 0, 0});
  Object* zap = Place("ZapDevice", {5, 0, 0});
  Object* mine = Place("ClaymoreMine", {10, 0, 0});
  Object* cannon = Place("Cannon", {15, 0, 0});
  Object* fire = Place("FireArea", {20, 0, 0});
  Object* crate = Place("FlammableCrate", {25, 0, 0});
  Object* barrel = Place("ExplosiveBarrel", {30, 0, 0});
  // A fatal check, because the lines below go through these pointers.
  ASSERT_TRUE(saw && zap && mine && cannon && fire && crate && barrel);
  // The log is searched after all seven templates are in, so one search covers them together, and
  // a failure here does not say which template wrote the line.
  EXPECT_FALSE(s.log.Contains("unresolved")) << "references inside the templates";
  EXPECT_FALSE(s.log.Contains("missing"));
  EXPECT_FALSE(s.log.Contains("call skipped"));
  EXPECT_TRUE(saw->GetComponent<CircularSaw>()->audioSource);
  auto* z = zap->GetComponent<ZapDevice>();
  EXPECT_TRUE(z->electicityParticle && z->zapSound && z->zapSoundClip);
  auto* m = mine->GetComponent<ClaymoreMine>();
  EXPECT_TRUE(m->lineRend && m->beepAudioSource && m->beepClip);
  auto* c = cannon->GetComponent<Cannon>();
  EXPECT_TRUE(c->cannonBallTemplate && c->cannonRotationAnchor && c->cannoballSpawnAnchor && c->trunkCollider &&
              c->indicatorSprite);
  auto* sf = crate->GetComponent<SimpleFlammable>();
  EXPECT_TRUE(sf->flammable && sf->destroyEffectTemplate);
  EXPECT_TRUE(fire->GetComponent<FireArea>() && barrel->GetComponent<ExplosiveBarrel>());
}

TEST(HazardTemplates, ABarrelAndACrateOnTheFireBlowUpAndBurnAway) {
  role_test::RoleScene s;
  s.Ground();
  Place("FireArea", {0, 0, 0});
  // A Ref turns empty when its object is destroyed, which makes it possible to ask about the
  // barrel after it has blown up. A raw pointer could not be tested then.
  engine::Ref<Object> barrel(Place("ExplosiveBarrel", {0.5f, 0.45f, 0}));
  engine::Ref<Object> crate(Place("FlammableCrate", {-3, 0.5f, 0}));  // out of the blast
  s.Step(5);
  EXPECT_FALSE(barrel);
  EXPECT_TRUE(s.log.Contains("Explosive "));
  // The crate moved into the fire burns through in its colour time.
  crate->transform()->set_position({-0.5f, 0.5f, 0});
  // Setting the position leaves the velocity alone, so the speed gained while falling is cleared
  // to keep the crate where it was put.
  crate->GetComponent<engine::Rigidbody>()->set_velocity({});
  // The crate has to be alight and still present here. The 200 further steps below then have to
  // finish it, so burning is shown to take time.
  s.Step(50);
  ASSERT_TRUE(crate);
  EXPECT_TRUE(crate->GetComponent<FlammableComponent>()->isOnFire());
  s.Step(200);
  EXPECT_FALSE(crate);
  int ashes = 0;
  for (auto* ps : Object::FindObjectsOfType<engine::ParticleSystem>())
    ashes += ps->gameObject()->name.find("CrateAshes") != std::string::npos;
  // Names are matched by substring, so a suffix on a spawned copy does no harm. Exactly one match
  // means the burnt crate left its effect once.
  EXPECT_EQ(ashes, 1);
}

}  // namespace
