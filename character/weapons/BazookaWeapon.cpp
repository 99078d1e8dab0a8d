/*
 * Spawns a rocket at the muzzle for each shot and passes it the weapon's hit mask. For a player's
 * shot it also lends the camera to the rocket and asks the weapon controller to stop shooting;
 * other holders' rockets skip both.
 */
#include "character/weapons/BazookaWeapon.h"

#include "character/control/SController.h"
#include "character/weapons/BazookaBullet.h"
#include "character/weapons/SWeaponController.h"
#include "core/camera/CameraFollow.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(BazookaWeapon);

void BazookaWeapon::Describe(engine::Fields<BazookaWeapon> f) {
  ShotWeapon::Describe(f);
  f("bulletTemplate", &BazookaWeapon::bulletTemplate);
}

void BazookaWeapon::ShotEffect() {
  if (!bulletTemplate) return;
  const engine::Transform* muzzle = shootPoint ? shootPoint.get() : transform();
  // The rocket flies along its own right axis, so the muzzle's rotation sets its course.
  engine::Object* o = engine::Object::Instantiate(bulletTemplate->gameObject(), muzzle->position(), muzzle->rotation());
  BazookaBullet* rocket = o ? o->GetComponent<BazookaBullet>() : nullptr;
  if (!rocket) return;
  // Replaces the template's mask, so the look-ahead ray hits what this weapon may hit.
  rocket->collisionMask = shootMask;
  lastRocket = engine::Ref<BazookaBullet>(rocket);
  if (!HeldByPlayer()) return;
  if (CameraFollow* cam = CameraFollow::hasInstanceSafe() ? CameraFollow::inst() : nullptr) {
    TempFollowSettings s;
    s.target = engine::Ref<engine::Transform>(o->transform());
    s.targetCamSize = 5;
    // Blend in, follow and blend out add up to 1.7.
    s.inTransitionTime = 0.1f;
    s.followTime = 1.5f;
    s.outTransitionTime = 0.1f;
    s.delayBeforeFollow = 0;
    s.offset = engine::Vec3{0, 0, 0};
    s.useTimeDelta = false;
    cam->TempFollow(s);
  }
  if (SController* c = currentController.get())
    if (auto* wc = c->GetComponent<SWeaponController>()) wc->forcedShootStop = true;  // one rocket a shoot mode
}
