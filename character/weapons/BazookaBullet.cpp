/*
 * Steers a rocket frame by frame: choose a turn rate, move, rotate, then cast a short ray from the
 * new pose. A hit leads through Explode to Detonate, while a flight that outlasts its limit just
 * removes the object without a blast. The detonated flag, tested at each entry, keeps later calls
 * from acting again.
 */
#include "character/weapons/BazookaBullet.h"

#include "core/util/MRandom.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"

TUMBLER_COMPONENT(BazookaBullet);
TUMBLER_OPERATIONS(BazookaBullet);

void BazookaBullet::Describe(engine::Fields<BazookaBullet> f) {
  Explosive::Describe(f);
  f("checkDst", &BazookaBullet::checkDst)("collisionMask", &BazookaBullet::collisionMask)(
      "currentLinearSpeed", &BazookaBullet::currentLinearSpeed)("angleSpeed", &BazookaBullet::angleSpeed)(
      "directionChangeTime", &BazookaBullet::directionChangeTime)(
      "directionMaxChangeAngle", &BazookaBullet::directionMaxChangeAngle)("smoke", &BazookaBullet::smoke);
}

void BazookaBullet::Awake() { mTransform = engine::Ref<engine::Transform>(transform()); }

void BazookaBullet::Update() {
  if (detonated) return;
  engine::Transform* t = mTransform ? mTransform.get() : transform();
  const float now = engine::Time::realtimeSinceStartup();
  // The last change time starts at the lowest float, so the first Update already picks a turn.
  // With the default 30 the rate is 15 to 30, to either side.
  if (now > lastDirectionChangeTime + directionChangeTime) {
    currentAngleSpeed = MRandom::Range(directionMaxChangeAngle * 0.5f, directionMaxChangeAngle) * MRandom::Sign();
    lastDirectionChangeTime = now;
  }
  const float dt = engine::Time::deltaTime();
  t->set_position(t->position() + t->right() * currentLinearSpeed * dt);
  t->set_rotation(t->rotation() *
                  engine::Quat::AngleAxis(currentAngleSpeed * dt * angleSpeed, engine::Vec3{0, 0, 1}));
  engine::RaycastHit hit;
  if (engine::Physics::Raycast(t->position(), t->right(), hit, checkDst, collisionMask)) {
    Explode();
    return;
  }
  flightTime += dt;
  if (flightTime > MaxFlightTime) engine::Object::Destroy(gameObject());
}

void BazookaBullet::Explode() {
  if (detonated) return;
  // Detached before Detonate, since children are destroyed along with the rocket's object.
  if (smoke) smoke->SetParent(nullptr, true);  // the smoke stays where it is
  Detonate();
}

void BazookaBullet::Detonate() {
  if (detonated) return;
  ++explosions;
  Explosive::Detonate();  // destroys the rocket's object once
}
