#pragma once
// A booster zone: bodies inside it slower than the cap are pushed along the
// zone's right axis each physics step; its arrows light up in turn.
#include <vector>

#include "engine/Component.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/physics/Collider.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/PhysicsTypes.h"


class SpeedUp : public engine::Component {
 public:
  float force = 20;
  float maxRbVelocityMagnitude = 15;
  engine::ForceMode forceMode = engine::ForceMode::Acceleration;
  int forceMask = 0;
  engine::Ref<engine::BoxCollider> zoneCollider;
  std::vector<engine::Ref<engine::SpriteRenderer>> arrows;
  int arrowsCount = 4;
  engine::Color arrowColor1{1, 1, 1, 0.35f};
  engine::Color arrowColor2{1, 0.85f, 0.2f, 1};
  float animationSpeed = 0.2f;
  float animationRepeatDelay = 1;

  engine::Vec3 forceDirection() const;
  void Start() override;
  void FixedUpdate() override;
  // Arrows the animation walks: no more than there are.
  int AnimatedArrows() const;

  static void Describe(engine::Fields<SpeedUp> f);

 private:
  engine::Routine AnimateArrows();
  void Tint(int index, const engine::Color& c);
};
