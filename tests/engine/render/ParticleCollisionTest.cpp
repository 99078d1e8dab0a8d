// Particles meeting real physics colliders: where the hits are, what they do
// to the particles, which layers count, and who hears of them.
#include <gtest/gtest.h>

#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"

using namespace engine;

namespace {

// Keeps what it hears: who it was told about and the hits on them.
class HitListener : public Component, public ParticleCollisionHandler {
 public:
  ParticleSystem* ps = nullptr;  // the system to ask, when on its object
  std::vector<Object*> told;
  std::vector<ParticleCollisionEvent> events;
  void OnParticleCollision(Object* other) override {
    told.push_back(other);
    if (!ps) return;
    std::vector<ParticleCollisionEvent> got;
    ps->GetCollisionEvents(other, got);
    events.insert(events.end(), got.begin(), got.end());
  }
};

// A box whose top is at y = topY, on `layer`.
BoxCollider* Ground(float topY, int layer = 0, const char* name = "Ground") {
  Object* g = Object::Create(name);
  g->layer = layer;
  g->transform()->set_position({0, topY - 0.5f, 0});
  auto* box = g->AddComponent<BoxCollider>();
  box->size = {40, 1, 2};
  return box;
}

struct Rain {
  ParticleSystem* ps;
  HitListener* listener;
};

// Particles dropped from y = 3 straight down, spread along x.
Rain DropParticles(int count = 10) {
  Object* o = Object::Create("Rain");
  o->transform()->set_position({0, 3, 0});
  auto* ps = o->AddComponent<ParticleSystem>();
  ps->Stop(true);
  ps->startSpeed = 0;
  ps->startLifetime = 10;
  ps->startSize = 0.2f;
  ps->gravityModifier = 1;
  ps->shapeRadius = 2;
  ps->collisionEnabled = true;
  ps->sendCollisionMessages = true;
  ps->bounce = 0;
  ps->Emit(count);
  auto* l = o->AddComponent<HitListener>();
  l->ps = ps;
  return {ps, l};
}

void Simulate(ParticleSystem* ps, float seconds) {
  for (float t = 0; t < seconds; t += 1.0f / 60) ps->Simulate(1.0f / 60);
}

}  // namespace

TEST(ParticleCollision, FallingParticlesHitTheGroundWhereItIs) {
  World world;
  BoxCollider* ground = Ground(0.5f);
  auto* groundListener = ground->gameObject()->AddComponent<HitListener>();
  Rain rain = DropParticles(10);
  Simulate(rain.ps, 2);

  ASSERT_GE(rain.listener->events.size(), 10u) << "every particle lands";
  for (auto& e : rain.listener->events) {
    EXPECT_NEAR(e.intersection.y, 0.5f, 1e-3);
    EXPECT_NEAR(e.normal.y, 1, 1e-3);
    EXPECT_EQ(e.colliderComponent.get(), ground);
  }
  EXPECT_LT(rain.listener->events.front().velocity.y, -5) << "arrival speed after a 2.5 m fall";
  for (Object* o : rain.listener->told) EXPECT_EQ(o, ground->gameObject());
  // The hit object hears of the system's object.
  ASSERT_FALSE(groundListener->told.empty());
  EXPECT_EQ(groundListener->told.front(), rain.ps->gameObject());
  // Resting on the ground, not through it: centres a radius above the top.
  ASSERT_EQ(rain.ps->particleCount(), 10);
  for (auto& p : rain.ps->particles()) EXPECT_NEAR(p.position.y, 0.6f, 0.05f);
}

TEST(ParticleCollision, LayersOffAndQuietSystems) {
  World world;
  int groundLayer = Layers::NameToLayer("ground");
  ASSERT_GE(groundLayer, 0);
  Ground(0.5f, groundLayer, "Ground");
  BoxCollider* low = Ground(-2, 0, "Low");

  struct Case {
    const char* what;
    bool enabled;
    int mask;
    bool messages;
    float lowestY;        // particles end above this
    bool heard;           // listener called
    size_t stepHits;      // hits in the last step's record (resting particles keep hitting)
  };
  Case cases[] = {
      {"ground layer left out: falls to the low box", true, ~(1 << groundLayer), true, -2, true, 1},
      {"collision off: falls through everything", false, -1, true, -1e9f, false, 0},
      {"messages off: hits recorded, nobody told", true, -1, false, 0.5f, false, 1},
  };
  for (auto& c : cases) {
    Rain rain = DropParticles(5);
    rain.ps->collisionEnabled = c.enabled;
    rain.ps->collidesWith = c.mask;
    rain.ps->sendCollisionMessages = c.messages;
    Simulate(rain.ps, 3);
    EXPECT_EQ(!rain.listener->told.empty(), c.heard) << c.what;
    for (auto& p : rain.ps->particles()) EXPECT_GT(p.position.y, c.lowestY) << c.what;
    EXPECT_EQ(rain.ps->collisionEventCount() > 0, c.stepHits > 0) << c.what;
    if (!c.enabled) EXPECT_LT(rain.ps->particles()[0].position.y, -10) << c.what;
    if (std::string(c.what).rfind("ground layer", 0) == 0)
      for (auto& e : rain.listener->events) EXPECT_EQ(e.colliderComponent.get(), low) << c.what;
    rain.ps->gameObject()->transform()->set_position({100, 0, 0});  // out of the next case's way
    rain.ps->Clear();
  }
}

TEST(ParticleCollision, BounceDampenLifetimeLossAndKillSpeed) {
  World world;
  Ground(0.5f);
  struct Case {
    const char* what;
    float bounce, dampen, lifetimeLoss, minKillSpeed;
    bool survives;
    float outOverIn;  // upward speed after the hit over downward speed before
  };
  Case cases[] = {
      {"mirror", 1, 0, 0, 0, true, 1},
      {"half bounce, half dampen", 0.5f, 0.5f, 0, 0, true, 0.25f},
      {"sticks", 0, 0, 0, 0, true, 0},
      {"whole lifetime lost", 1, 0, 1, 0, false, 0},
      {"too slow after the hit", 0, 0.9f, 0, 0.5f, false, 0},
  };
  for (auto& c : cases) {
    Rain rain = DropParticles(1);
    rain.ps->shapeRadius = 0;
    rain.ps->bounce = c.bounce;
    rain.ps->dampen = c.dampen;
    rain.ps->lifetimeLoss = c.lifetimeLoss;
    rain.ps->minKillSpeed = c.minKillSpeed;
    float before = 0;
    for (int i = 0; i < 200 && rain.ps->collisionEventCount() == 0; ++i) {
      before = rain.ps->particles()[0].velocity.y;
      rain.ps->Simulate(1.0f / 60);
    }
    ASSERT_GT(rain.ps->collisionEventCount(), 0) << c.what;
    float fallSpeed = -(before - 9.81f / 60);  // gravity of the hit step included
    EXPECT_EQ(rain.ps->particleCount() == 1, c.survives) << c.what;
    if (c.survives) EXPECT_NEAR(rain.ps->particles()[0].velocity.y, fallSpeed * c.outOverIn, 0.02f) << c.what;
    rain.ps->gameObject()->transform()->set_position({100, 0, 0});
  }
}

TEST(ParticleCollision, LocalSpaceParticlesHitInWorldPlaces) {
  World world;
  Ground(0.5f);
  Rain rain = DropParticles(3);
  rain.ps->Clear();
  rain.ps->simulationSpace = ParticleSystemSimulationSpace::Local;
  rain.ps->gameObject()->transform()->set_position({5, 3, 0});
  rain.ps->Emit(3);
  Simulate(rain.ps, 2);
  ASSERT_FALSE(rain.listener->events.empty());
  for (auto& e : rain.listener->events) {
    EXPECT_NEAR(e.intersection.y, 0.5f, 1e-3);
    EXPECT_NEAR(e.intersection.x, 5, 2.01f);
  }
  for (auto& p : rain.ps->particles()) EXPECT_NEAR(p.position.y, 0.6f - 3, 0.05f) << "local to the system";
}
