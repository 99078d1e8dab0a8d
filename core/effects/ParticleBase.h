#pragma once
// Shared behaviour of the pooled particle bursts: record the template's start
// size and speed when a copy is made, and go back to the pool destroyDelay
// seconds of game time after each summon.
#include <cstdint>

#include "core/pools/ScenePoolObject.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/render/ParticleSystem.h"

class ParticleBase : public ScenePoolObject {
 public:
  float destroyDelay = 5;
  float originalSize = 0;
  float originalSpeed = 0;

  void OnCreated() override;
  void Create() override;
  // Pending return timers (0 or 1 after any summon); for checks.
  int pendingReturns() const { return returnTimer_.running() ? 1 : 0; }
  static void Describe(engine::Fields<ParticleBase> f);

 protected:
  virtual engine::ParticleSystem* System() const = 0;
  virtual bool RecordsSizeAndSpeed() const { return true; }
  void ApplyPercent(float percent);
  void ScheduleReturn();

 private:
  // A timer only pushes the summon it was made for, so a stale one can't
  // push a particle that was reused meanwhile.
  uint64_t returnToken_ = 0;
  engine::RoutineHandle returnTimer_;
};

// Blood drops meet the ground: each object they hit in a step leaves its
// hits (point, normal, arrival velocity, collider) in particle_collision_events.
class BloodParticle : public ParticleBase, public engine::ParticleCollisionHandler {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  std::vector<engine::ParticleCollisionEvent> particle_collision_events;
  void SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent);
  void SetupParticle(float percent) { ApplyPercent(percent); }
  void OnParticleCollision(engine::Object* other) override;
  static void Describe(engine::Fields<BloodParticle> f);

 protected:
  engine::ParticleSystem* System() const override { return ps.get(); }
};

class DustParticle : public ParticleBase {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  void SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent);
  void SetupParticle(float percent) { ApplyPercent(percent); }
  static void Describe(engine::Fields<DustParticle> f);

 protected:
  engine::ParticleSystem* System() const override { return ps.get(); }
};

class BulletImpactParticle : public ParticleBase {
 public:
  engine::Ref<engine::ParticleSystem> ps;
  void SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent);
  static void Describe(engine::Fields<BulletImpactParticle> f);

 protected:
  engine::ParticleSystem* System() const override { return ps.get(); }
};

class ExplosionParticle : public ParticleBase {
 public:
  bool isActive = false;
  void SetupParticle(const engine::Vec3& position, const engine::Quat& rotation, float percent);
  void OnCreated() override;
  void Create() override;
  void OnPush() override;
  static void Describe(engine::Fields<ExplosionParticle> f);

 protected:
  engine::ParticleSystem* System() const override { return nullptr; }
  bool RecordsSizeAndSpeed() const override { return false; }
};
