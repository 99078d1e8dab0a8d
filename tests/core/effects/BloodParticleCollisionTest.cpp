// A summoned blood burst over the ground keeps the hits its drops make.
#include <gtest/gtest.h>

#include "core/effects/ParticleEffect.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"

using engine::Object;
using engine::Quat;
using engine::Vec3;

namespace {
// Summons a blood burst at y = 1 above a flat box and checks the hits that its particles record.
// The helper centres a box of height 1 half a unit below topY, so 0.8 puts the centre at 0.3 and
// the upper face at 0.8. The layer name decides the result: one test expects hits on "ground", the
// other none on "stickman". Both run a frame after building the box and before summoning, then
// step 1.5 seconds.
engine::BoxCollider* Ground(float topY, const std::string& layer) {
  Object* g = Object::Create("Ground");
  g->layer = engine::Layers::NameToLayer(layer);
  g->transform()->set_position({0, topY - 0.5f, 0});
  auto* box = g->AddComponent<engine::BoxCollider>();
  box->size = {40, 1, 2};
  return box;
}
}  // namespace

TEST(BloodParticleCollision, DropsLandingOnTheGroundAreRecorded) {
  engine::World world;
  ParticleEffect::Registry reg = ParticleEffect::CreateRegistry();
  engine::BoxCollider* ground = Ground(0.8f, "ground");
  world.Frame(1.0f / 60);
  BloodParticle* blood = ParticleEffect::Summon<BloodParticle>(reg, {0, 1, 0}, Quat::identity(), nullptr, false);
  ASSERT_NE(blood, nullptr);
  ASSERT_TRUE(blood->ps);
  EXPECT_TRUE(blood->ps->collisionEnabled) << "the blood template collides";

  std::vector<engine::ParticleCollisionEvent> seen;
  for (int i = 0; i < 90; ++i) {
    world.Frame(1.0f / 60);
    seen.insert(seen.end(), blood->particle_collision_events.begin(), blood->particle_collision_events.end());
    // Emptying the list after copying it keeps a hit from being gathered again on the next pass.
    blood->particle_collision_events.clear();
  }
  ASSERT_FALSE(seen.empty()) << "drops fall back onto the ground";
  for (auto& e : seen) {
    EXPECT_NEAR(e.intersection.y, 0.8f, 1e-3);
    EXPECT_NEAR(e.normal.y, 1, 1e-3);
    EXPECT_EQ(e.colliderComponent.get(), ground);
  }
  for (auto& p : blood->ps->particles()) EXPECT_GT(p.position.y, 0.8f) << "no drop sinks through";
}

TEST(BloodParticleCollision, StickmenAreNotSplashed) {
  engine::World world;
  ParticleEffect::Registry reg = ParticleEffect::CreateRegistry();
  Ground(0.8f, "stickman");
  world.Frame(1.0f / 60);
  BloodParticle* blood = ParticleEffect::Summon<BloodParticle>(reg, {0, 1, 0}, Quat::identity(), nullptr, false);
  ASSERT_NE(blood, nullptr);
  int hits = 0;
  for (int i = 0; i < 90; ++i) {
    world.Frame(1.0f / 60);
    // The list is not cleared here, so the sum stays 0 only if the list is empty after each of the
    // 90 frames.
    hits += static_cast<int>(blood->particle_collision_events.size());
  }
  EXPECT_EQ(hits, 0);
}
