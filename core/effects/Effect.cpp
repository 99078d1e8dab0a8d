/*
 * Times a pooled effect's return and turns the effect to a given direction. Popping starts a timer
 * that pushes the effect back, and pushing cancels it, so an early return leaves no timer to cut
 * short the next use.
 */
#include "core/effects/Effect.h"

#include "core/routines/CoroutineUtils.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(Effect);

void Effect::Describe(engine::Fields<Effect> f) {
  PoolObject::Describe(engine::Fields<PoolObject>(f));
  f("push_time", &Effect::push_time)("particle", &Effect::particle)("direction_angle", &Effect::direction_angle);
}

void Effect::OnPop() {
  PoolObject::OnPop();
  returnTimer_ = StartCoroutine(CoroutineUtils::Wait(push_time, [this] { Push(); }));
}

void Effect::OnPush() {
  if (returnTimer_.running()) StopCoroutine(returnTimer_);
  PoolObject::OnPush();
}

void Effect::SetPositionAndDirection(engine::Vec2 position, engine::Vec2 direction) {
  transform()->set_position(engine::Vec3(position.x, position.y, 0));
  // The direction the artwork faces without rotation. At 90 degrees it is (0, 1), so a requested
  // direction of (0, 1) needs no turn.
  engine::Vec3 own = engine::Quat::AngleAxis(direction_angle, engine::Vec3(0, 0, 1)) * engine::Vec3(1, 0, 0);
  transform()->set_rotation(engine::Quat::FromToRotation(own, engine::Vec3(direction.x, direction.y, 0)));
}
