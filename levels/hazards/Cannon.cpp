/*
 * Tracks a target with the barrel and fires balls at it while ammunition lasts. Start prepares the
 * angle limits and the starting rotation; each Update then picks a target if there is none, sets
 * the state from range and ammunition, turns the barrel and calls Shoot once it is aimed and the
 * interval has passed. Shoot relies on the rotation Update has just stored and on the anchor it
 * has checked.
 */
#include "levels/hazards/Cannon.h"

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/RoleHooks.h"
#include "character/roles/SPlayer.h"
#include "core/routines/MFunc.h"
#include "core/util/VUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

TUMBLER_COMPONENT(Cannon);

namespace {
// Brings an angle into 0 up to but not including 360: -30 becomes 330 and 725 becomes 5.
float Angle360(float z) {
  while (z < 0) z += 360;
  while (z >= 360) z -= 360;
  return z;
}

// Gives the player's controller only while it is alive and driven by physics, otherwise null.
SController* PhysicalPlayer() {
  SPlayer* p = SPlayer::instance;
  SController* c = p ? p->controller.get() : nullptr;
  return c && c->controllerState == SCState::physics && c->condition == SCondition::alive ? c : nullptr;
}

engine::Transform* Spine(SController* c) {
  if (!c || !c->physicsController) return nullptr;
  for (auto& l : c->physicsController->physicsLimbs)
    if (l && l->limbName == "spine0") return l->transform();
  return nullptr;
}
}  // namespace

void Cannon::Describe(engine::Fields<Cannon> f) {
  f("cannonBallTemplate", &Cannon::cannonBallTemplate)("cannonRotationAnchor", &Cannon::cannonRotationAnchor)(
      "cannoballSpawnAnchor", &Cannon::cannoballSpawnAnchor)("rotateSpeed", &Cannon::rotateSpeed)(
      "rotationOffset", &Cannon::rotationOffset)("minMaxLocalAngles", &Cannon::minMaxLocalAngles)(
      "trunkCollider", &Cannon::trunkCollider)("target", &Cannon::target)(
      "targetTrackRadius", &Cannon::targetTrackRadius)("maxAmmoCount", &Cannon::maxAmmoCount)(
      "shootRate", &Cannon::shootRate)("shotVelocity", &Cannon::shotVelocity)(
      "cannonballMass", &Cannon::cannonballMass)("minShootAngleThreshold", &Cannon::minShootAngleThreshold)(
      "cannonballDisapearTime", &Cannon::cannonballDisapearTime)("playerAutoSelected", &Cannon::playerAutoSelected)(
      "indicatorSprite", &Cannon::indicatorSprite)("idleColor", &Cannon::idleColor)(
      "attackColor", &Cannon::attackColor)("outOffAmmoColor", &Cannon::outOffAmmoColor);
}

void Cannon::set_cannonState(CannonState s) {
  // Update sets the state every frame, so only a real change may start a colour tween. The old
  // tween is killed first, or both would write to the same sprite.
  if (s != cannonState_ && s != CannonState::none && indicatorSprite) {
    engine::Tweens::Kill(indicatorSprite.get());
    const engine::Color& to = s == CannonState::idle ? idleColor : s == CannonState::attack ? attackColor : outOffAmmoColor;
    engine::Tweens::ColorTo(indicatorSprite.get(), to, 0.02f)->SetEase(engine::Ease::InExpo).SetUpdate(true);
  }
  cannonState_ = s;
}

void Cannon::Start() {
  currentAmmoCount = maxAmmoCount;
  if (cannonRotationAnchor) {
    engine::Transform* parent = cannonRotationAnchor->parent();
    // Turns limits relative to the parent into world angles, as Update clamps a world rotation:
    // -30 to 60 under a parent at 90 becomes 60 to 150. This happens once, so a parent that turns
    // later does not move the limits.
    float base = parent ? Angle360(parent->rotation().eulerAngles().z) : 0;
    minMaxLocalAngles.x += base;
    minMaxLocalAngles.y += base;
    currentRotation = cannonRotationAnchor->rotation();
  }
  set_cannonState(CannonState::idle);
}

void Cannon::Update() {
  if (!cannonRotationAnchor) return;
  SController* player = PhysicalPlayer();
  // The gameplay hook may be unset, so it is tested before it is called. A target found here is
  // kept while it exists, even out of range.
  if (!target && !playerAutoSelected && RoleHooks::isGameplay && RoleHooks::isGameplay() && player)
    target = Spine(player);
  if (!target) return;
  const engine::Vec3 barrel = cannonRotationAnchor->position();
  const engine::Vec3 to = target->position() - barrel;
  if (to.magnitude() >= targetTrackRadius) {
    set_cannonState(CannonState::idle);
    return;
  }
  // In range: an empty cannon stays out of ammunition rather than flickering.
  set_cannonState(currentAmmoCount > 0 ? CannonState::attack : CannonState::outOffAmmo);
  if (playerAutoSelected && !player) return;
  const engine::Quat offset = engine::Quat::Euler(rotationOffset.x, rotationOffset.y, rotationOffset.z);
  // The offset corrects for a barrel that does not point along its local right axis; Shoot has to
  // undo it.
  const engine::Quat desired = engine::Quat::FromToRotation(engine::Vec3::right(), to) * offset;
  // Turns by a share of the remaining angle: a speed of 5 and a frame of 0.02 seconds cover a
  // tenth of it, so the barrel slows as it nears the aim.
  currentRotation = engine::Quat::Slerp(currentRotation, desired, engine::Time::deltaTime() * rotateSpeed);
  float z = VUtils::ClampAngle(Angle360(currentRotation.eulerAngles().z), minMaxLocalAngles.x, minMaxLocalAngles.y);
  currentRotation = engine::Quat::Euler(0, 0, z);
  cannonRotationAnchor->set_rotation(currentRotation);
  // Compared with the unclamped aim, so a target outside the arc holds fire: at limit 60 and aim
  // 90 the gap is 30 degrees, and only a larger threshold would allow a shot.
  isAimed = engine::Quat::Angle(currentRotation, desired) < minShootAngleThreshold;
  // shootRate is the number of seconds between shots, so a larger value fires more slowly.
  if (currentAmmoCount > 0 && isAimed && engine::Time::time() > lastShotTime + shootRate) Shoot();
}

void Cannon::Shoot() {
  const engine::Quat offset = engine::Quat::Euler(rotationOffset.x, rotationOffset.y, rotationOffset.z);
  // Removes the offset to get the flight direction: a barrel at 120 with an offset of 90 fires at
  // 30.
  const engine::Vec3 dir = (currentRotation * offset.inverse()) * engine::Vec3::right();
  --currentAmmoCount;
  lastShotTime = engine::Time::time();
  if (!cannonBallTemplate) return;
  engine::Vec3 at = cannoballSpawnAnchor ? cannoballSpawnAnchor->position() : cannonRotationAnchor->position();
  engine::Object* ball = engine::Object::Instantiate(cannonBallTemplate.get(), at,
                                                     engine::Quat::FromToRotation(engine::Vec3::right(), dir));
  if (!ball) return;
  balls.emplace_back(ball);
  engine::Ref<engine::Collider> ballCollider(ball->GetComponent<engine::Collider>());
  if (ballCollider && trunkCollider) {
    // The ball may start inside the trunk, so the two ignore each other until TrunkPassTime is
    // over. References are captured because either collider may be gone by then.
    engine::Physics::IgnoreCollision(ballCollider.get(), trunkCollider.get(), true);
    engine::Ref<engine::Collider> trunk = trunkCollider;
    MFunc::Wait([ballCollider, trunk] {
      if (ballCollider && trunk) engine::Physics::IgnoreCollision(ballCollider.get(), trunk.get(), false);
    }, TrunkPassTime, false);
  }
  if (auto* rb = ball->GetComponent<engine::Rigidbody>()) {
    // Zero or less keeps the mass of the template.
    if (cannonballMass > 0) rb->mass = cannonballMass;
    rb->set_velocity(dir.normalized() * shotVelocity);
  }
  // With a time of zero or less the ball is not scheduled for removal.
  if (cannonballDisapearTime > 0) engine::Object::Destroy(ball, cannonballDisapearTime);
}
