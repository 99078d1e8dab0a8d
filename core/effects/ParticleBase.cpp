/*
 * Runs the life of pooled bursts: a new or reused copy starts a return timer, SetupParticle places
 * it and, for most types, scales it, and the timer pushes it back. Size and speed are recorded
 * when the copy is created, and scaling starts from those records, so reuse doesn't compound it.
 */
#include "core/effects/ParticleBase.h"

#include "core/routines/MCFuncExt.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

void ParticleBase::OnCreated() {
  ScenePoolObject::OnCreated();
  // Recorded here and not in Create, because a reused copy may still hold the scaled values of its
  // last burst.
  if (RecordsSizeAndSpeed())
    if (auto* s = System()) {
      originalSize = s->startSize;
      originalSpeed = s->startSpeed;
    }
  ScheduleReturn();
}

void ParticleBase::Create() {
  ScenePoolObject::Create();
  ScheduleReturn();
}

void ParticleBase::ScheduleReturn() {
  // If a burst gets token 3 and is reused with token 4 before the first timer fires, that timer
  // finds 4 instead of 3 and leaves the new burst alone.
  uint64_t token = ++returnToken_;
  engine::Ref<ParticleBase> self(this);
  // Hosted on the particle itself, so a level exit (which stops the shared
  // host) can't strand a burst that is still flying.
  returnTimer_ = MCFuncExt::Wait(
      this,
      [self, token] {
        if (!self || self->returnToken_ != token) return;
        self->Push();
      },
      destroyDelay);
}

void ParticleBase::ApplyPercent(float percent) {
  if (auto* s = System()) {
    // A percent of 0.4 gives back the recorded values, since 0.4 * 2.5 = 1, and a percent of 1
    // gives 2.5 times them.
    s->startSize = originalSize * percent * 2.5f;
    s->startSpeed = originalSpeed * percent * 2.5f;
  }
}

void BloodParticle::SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent) {
  transform()->SetPositionAndRotation(position, rotation);
  ApplyPercent(percent);
}
void BloodParticle::OnParticleCollision(engine::Object* other) {
  if (ps) ps->GetCollisionEvents(other, particle_collision_events);
}

void DustParticle::SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent) {
  transform()->SetPositionAndRotation(position, rotation);
  ApplyPercent(percent);
}
void BulletImpactParticle::SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent) {
  transform()->SetPositionAndRotation(position, rotation);
  ApplyPercent(percent);
}
// The percent is ignored: explosions expose no particle system here, so there is no recorded size
// or speed to scale.
void ExplosionParticle::SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float) {
  transform()->SetPositionAndRotation(position, rotation);
}

void ExplosionParticle::OnCreated() {
  isActive = true;
  ParticleBase::OnCreated();
}

void ExplosionParticle::Create() {
  isActive = true;
  ParticleBase::Create();
}

// The flag is true from summon to push, so code still holding the pointer can tell a live
// explosion from one that has gone back.
void ExplosionParticle::OnPush() {
  ParticleBase::OnPush();
  isActive = false;
  gameObject()->SetActive(false);
}

void ParticleBase::Describe(engine::Fields<ParticleBase> f) {
  f("destroyDelay", &ParticleBase::destroyDelay)("originalSize", &ParticleBase::originalSize)(
      "originalSpeed", &ParticleBase::originalSpeed);
}
void BloodParticle::Describe(engine::Fields<BloodParticle> f) {
  ParticleBase::Describe(f);
  f("ps", &BloodParticle::ps)("particle_collision_events", &BloodParticle::particle_collision_events);
}
void DustParticle::Describe(engine::Fields<DustParticle> f) {
  ParticleBase::Describe(f);
  f("ps", &DustParticle::ps);
}
void BulletImpactParticle::Describe(engine::Fields<BulletImpactParticle> f) {
  ParticleBase::Describe(f);
  f("ps", &BulletImpactParticle::ps);
}
void ExplosionParticle::Describe(engine::Fields<ExplosionParticle> f) {
  ParticleBase::Describe(f);
  f("isActive", &ExplosionParticle::isActive);
}

TUMBLER_COMPONENT(BloodParticle);
TUMBLER_COMPONENT(DustParticle);
TUMBLER_COMPONENT(BulletImpactParticle);
TUMBLER_COMPONENT(ExplosionParticle);
