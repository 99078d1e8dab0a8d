/*
 * Checks the life of visual effects, from creation through timed changes to their return or
 * removal. Particle effects are summoned through a registry that holds a template, a delay and a
 * last summon time per type, and they go back to a pool after five seconds. Decals and named
 * particles are made by a separate component and are destroyed when they finish. Each test moves
 * time on by frames and looks just before and just after the moment of a change.
 */
#include <gtest/gtest.h>

#include "core/effects/FX.h"
#include "core/effects/ParticleEffect.h"
#include "core/pools/ScenePoolManager.h"
#include "engine/Time.h"
#include "engine/Log.h"
#include "engine/World.h"

using engine::Object;
using engine::Quat;
using engine::Vec3;

namespace {
// The world is declared before the registry, so it exists while the registry is created and is
// destroyed after it. Every summon uses the same place, which the placement checks rely on.
struct Rig {
  engine::World world;
  ParticleEffect::Registry reg = ParticleEffect::CreateRegistry();
  void Step(int n = 1, float dt = 0.1f) {
    for (int i = 0; i < n; ++i) world.Frame(dt);
  }
  template <typename T>
  T* Summon(bool useDelay, std::function<void(T*)> action = nullptr) {
    return ParticleEffect::Summon<T>(reg, {1, 2, 0}, Quat::identity(), action, useDelay);
  }
};
}  // namespace

TEST(ParticleRegistryTest, EntriesAndPerTypeDelays) {
  Rig r;
  ASSERT_EQ(r.reg.size(), 4u);
  struct Row {
    std::type_index type;
    const char* path;
    float delay;
  } rows[] = {{typeid(BloodParticle), "Particles/Blood", 0.5f},
              {typeid(DustParticle), "Particles/Dust-0", 0.1f},
              {typeid(BulletImpactParticle), "Particles/BulletImpactParticle", 0.01f},
              {typeid(ExplosionParticle), "Particles/ExplosionParticle2", 0}};
  for (auto& row : rows) {
    // The at call throws for a type that is not registered, whereas operator[] could not report
    // the missing entry clearly.
    auto& e = r.reg.at(row.type);
    EXPECT_EQ(e.resourcesTemplateName, row.path);
    EXPECT_FLOAT_EQ(e.summonDelay, row.delay);
    EXPECT_NE(e.Template(), nullptr) << row.path;
    EXPECT_EQ(e.lastSummonTime, -std::numeric_limits<float>::max());
  }

  r.Step(1);
  // The clock is at 0.1 here. Three steps later 0.3 s is short of the blood delay of 0.5, and two
  // more steps complete it.
  EXPECT_NE(r.Summon<BloodParticle>(true), nullptr);
  r.Step(3);  // 0.3 s later
  EXPECT_EQ(r.Summon<BloodParticle>(true), nullptr);
  r.Step(2);  // 0.5 s after the first
  EXPECT_NE(r.Summon<BloodParticle>(true), nullptr);
  // A summon without the delay still moves the clock, so a delayed one right after is refused.
  r.Step(10);
  EXPECT_NE(r.Summon<BloodParticle>(false), nullptr);
  EXPECT_EQ(r.Summon<BloodParticle>(true), nullptr);
  // Explosions have no delay.
  EXPECT_NE(r.Summon<ExplosionParticle>(true), nullptr);
  // Both explosions fall in the same frame, so with a delay of 0 an equal time is accepted.
  EXPECT_NE(r.Summon<ExplosionParticle>(true), nullptr);
  // An unregistered type does nothing.
  r.reg.erase(typeid(DustParticle));
  EXPECT_EQ(r.Summon<DustParticle>(false), nullptr);
}

TEST(ParticleRegistryTest, SetupSizesPlacementAndReturnTimers) {
  Rig r;
  // Reads the sizes from the template, as the copy's own values are changed during the summon.
  auto* tmpl = r.reg.at(typeid(DustParticle)).Template()->GetComponent<DustParticle>();
  ASSERT_NE(tmpl, nullptr);
  float size0 = tmpl->ps->startSize, speed0 = tmpl->ps->startSpeed;
  // The action runs on the copy during the summon. An argument of 0.4 keeps the template's size
  // and speed, and 0.8 below doubles the size, so the factor is the argument divided by 0.4.
  DustParticle* d = r.Summon<DustParticle>(false, [](DustParticle* p) { p->SetupParticle(0.4f); });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->transform()->position(), Vec3(1, 2, 0));
  EXPECT_FLOAT_EQ(d->originalSize, size0);
  EXPECT_FLOAT_EQ(d->ps->startSize, size0 * 1.0f);
  EXPECT_FLOAT_EQ(d->ps->startSpeed, speed0 * 1.0f);
  d->SetupParticle({5, 5, 0}, Quat::identity(), 0.8f);
  EXPECT_FLOAT_EQ(d->ps->startSize, size0 * 2.0f);
  EXPECT_EQ(d->transform()->position(), Vec3(5, 5, 0));
  EXPECT_TRUE(d->gameObject()->persistent());
  // Setting the particle up twice must not start a second return timer.
  EXPECT_EQ(d->pendingReturns(), 1);

  // 49 steps make 4.9 s and two more make 5.1 s, either side of the five-second return.
  r.Step(49);
  EXPECT_TRUE(d->gameObject()->activeSelf());
  r.Step(2);  // past 5 s of game time: back in the pool
  EXPECT_FALSE(d->gameObject()->activeSelf());
  DustParticle* again = r.Summon<DustParticle>(false);
  EXPECT_EQ(again, d) << "the pooled copy is reused";
  EXPECT_TRUE(d->gameObject()->activeSelf());
  EXPECT_EQ(d->pendingReturns(), 1) << "a new timer for the new summon";
  r.Step(51);
  EXPECT_FALSE(d->gameObject()->activeSelf());

  // Explosions: active while out, inactive once pushed.
  auto* ex = r.Summon<ExplosionParticle>(false);
  ASSERT_NE(ex, nullptr);
  EXPECT_TRUE(ex->isActive);
  r.Step(51);
  EXPECT_FALSE(ex->isActive);
  EXPECT_FALSE(ex->gameObject()->activeSelf());
}

TEST(DecalTest, ScalesInStaysFadesAndGoes) {
  engine::World world;
  Object* go = Object::Create("FX");
  auto* fx = go->AddComponent<FX>();
  fx->Init();
  ASSERT_FALSE(fx->decalTemplates.empty());
  Decal* t = fx->decalTemplates.front();
  // Equal minimum and maximum values remove the randomness, so the stay is 1 s and the fade 0.5 s
  // on each run.
  t->timeoutMinMax = {1, 1};
  t->fadeTimeMinMax = {0.5f, 0.5f};
  t->scaleInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  Decal* d = fx->CreateDecal({3, 4}, 2);
  ASSERT_NE(d, nullptr);
  Vec3 p = d->transform()->position();
  EXPECT_EQ(p.x, 3);
  EXPECT_EQ(p.y, 4);
  // Depth is spread between -0.1 and 0, so the test checks a range and not one value.
  EXPECT_LE(p.z, 0);
  EXPECT_GE(p.z, -0.1f);
  EXPECT_FLOAT_EQ(d->startScale.x, 2);
  // This reference turns false once the object is destroyed, which the plain decal pointer cannot
  // show.
  engine::Ref<Object> alive(d->gameObject());
  float startAlpha = d->startColor.a;
  // Six frames make 0.3 s and the decal is still growing. One more frame makes 0.35 s and it has
  // reached full size.
  for (int i = 0; i < 6; ++i) world.Frame(0.05f);
  EXPECT_LT(d->transform()->localScale().x, 2);
  world.Frame(0.05f);  // 0.35 s
  EXPECT_NEAR(d->transform()->localScale().x, 2, 1e-4);
  // The total is now 1.3 s. The alpha is unchanged, which shows that the 1 s stay is counted from
  // the end of the growth and not from creation.
  for (int i = 0; i < 19; ++i) world.Frame(0.05f);  // the stay
  EXPECT_FLOAT_EQ(d->spriteRend->color.a, startAlpha);
  for (int i = 0; i < 6; ++i) world.Frame(0.05f);
  EXPECT_LT(d->spriteRend->color.a, startAlpha);
  // This brings the total to 2.0 s, past the growth, the stay and the fade together.
  for (int i = 0; i < 8; ++i) world.Frame(0.05f);
  EXPECT_FALSE(alive) << "destroyed after the fade";
}

TEST(DecalTest, NamedParticleRemovesItselfAndUnknownNameIsAnError) {
  engine::World world;
  Object* go = Object::Create("FX");
  auto* fx = go->AddComponent<FX>();
  fx->Init();
  fx->Particle("gun_blood", {1, 1}, 90);
  auto found = Object::FindObjectsOfType<MyParticle>();
  ASSERT_EQ(found.size(), 1u);
  engine::Ref<Object> p(found[0]->gameObject());
  EXPECT_NEAR(p->transform()->eulerAngles().z, 90, 1e-3);
  // The particle is still there at 0.9 s and gone at 1.2 s, with nothing in the test removing it.
  for (int i = 0; i < 9; ++i) world.Frame(0.1f);
  EXPECT_TRUE(p);
  for (int i = 0; i < 3; ++i) world.Frame(0.1f);
  EXPECT_FALSE(p);
  engine::LogCapture log;
  fx->Particle("no_such", {0, 0}, 0);
  EXPECT_TRUE(log.Contains("No particle template named no_such"));
}
