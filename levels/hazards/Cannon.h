#pragma once
// A turret: it turns its barrel toward a target in range, within its angle
// limits, and fires cannonballs until its ammunition runs out.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Collider;
class Object;
class SpriteRenderer;
class Transform;
}  // namespace engine

class Cannon : public engine::Component {
 public:
  enum class CannonState { none = 0, idle = 1, attack = 2, outOffAmmo = 3 };
  // Scaled seconds a new ball passes through the trunk.
  static constexpr float TrunkPassTime = 1;

  engine::Ref<engine::Object> cannonBallTemplate;
  engine::Ref<engine::Transform> cannonRotationAnchor;
  engine::Ref<engine::Transform> cannoballSpawnAnchor;
  float rotateSpeed = 3;
  engine::Vec3 rotationOffset;
  engine::Vec2 minMaxLocalAngles{0, 360};
  engine::Ref<engine::Collider> trunkCollider;
  engine::Quat currentRotation;
  engine::Ref<engine::Transform> target;
  float targetTrackRadius = 15;
  int maxAmmoCount = 5;
  int currentAmmoCount = 0;
  float shootRate = 1.5f;
  float shotVelocity = 15;
  float cannonballMass = 0;
  float minShootAngleThreshold = 5;
  float cannonballDisapearTime = -1;
  bool playerAutoSelected = false;
  bool isAimed = false;
  float lastShotTime = -1e9f;
  engine::Ref<engine::SpriteRenderer> indicatorSprite;
  engine::Color idleColor{0.3f, 0.8f, 0.3f, 1};
  engine::Color attackColor{0.9f, 0.25f, 0.2f, 1};
  engine::Color outOffAmmoColor{0.5f, 0.5f, 0.5f, 1};
  // Balls fired so far; weak, gone ones read null.
  std::vector<engine::Ref<engine::Object>> balls;

  CannonState cannonState() const { return cannonState_; }
  void set_cannonState(CannonState s);

  void Start() override;
  void Update() override;
  void Shoot();

  static void Describe(engine::Fields<Cannon> f);

 private:
  CannonState cannonState_ = CannonState::none;
};
