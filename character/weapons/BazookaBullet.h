#pragma once
// The rocket: it flies ahead on game time, wobbling by turns chosen on real
// time, and explodes when its look-ahead ray meets something. One that meets
// nothing goes after a bounded flight.
#include "character/damage/Explosive.h"
#include "engine/Ref.h"

namespace engine {
class Transform;
}

class BazookaBullet : public Explosive {
 public:
  // Game seconds a rocket that hits nothing flies before it goes.
  static constexpr float MaxFlightTime = 10;

  float checkDst = 0.3f;
  int collisionMask = ~0;
  float currentLinearSpeed = 12;
  float angleSpeed = 1;
  float directionChangeTime = 0.15f;
  float directionMaxChangeAngle = 30;
  float currentAngleSpeed = 0;
  float lastDirectionChangeTime = -3.4028235e38f;
  engine::Ref<engine::Transform> mTransform;
  engine::Ref<engine::Transform> smoke;
  float flightTime = 0;
  int explosions = 0;

  void Awake() override;
  void Update() override;
  void Explode();
  void TakeDamage(DamageArgs* args) override { Explosive::TakeDamage(args); }
  void Detonate() override;

  static void Describe(engine::Fields<BazookaBullet> f);
};
