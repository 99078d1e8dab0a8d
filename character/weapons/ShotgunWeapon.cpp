/*
 * Fires a fan of rays per shot, shares the damage among them and pushes the shooter back.
 * ShotEffect gets the ray directions from PelletAngle and passes hits to HitObject, then shows the
 * shot either as a particle burst or as trails through ShowBulletTrails.
 */
#include "character/weapons/ShotgunWeapon.h"

#include <algorithm>
#include <cmath>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "core/util/Log.h"
#include "core/util/MRandom.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"

TUMBLER_COMPONENT(ShotgunWeapon);

void ShotgunWeapon::Describe(engine::Fields<ShotgunWeapon> f) {
  ShotWeapon::Describe(f);
  f("bulletsSplitCount", &ShotgunWeapon::bulletsSplitCount)("shootArcAngle", &ShotgunWeapon::shootArcAngle)(
      "maxPlayerKickbackVelocity", &ShotgunWeapon::maxPlayerKickbackVelocity)("bulletLines", &ShotgunWeapon::bulletLines)(
      "useShootParticleInsteadOfLines", &ShotgunWeapon::useShootParticleInsteadOfLines)(
      "shootParticle", &ShotgunWeapon::shootParticle)("reloadVolume", &ShotgunWeapon::reloadVolume);
}

// Spreads the pellets evenly from edge to edge: 5 over 30 degrees fly at -15, -7.5, 0, 7.5 and 15.
// A single pellet flies straight, which also keeps the divisor above zero.
float ShotgunWeapon::PelletAngle(int i) const {
  if (bulletsSplitCount <= 1) return 0;
  const float f = std::clamp(static_cast<float>(i) / static_cast<float>(bulletsSplitCount - 1), 0.0f, 1.0f);
  return -shootArcAngle / 2 + f * shootArcAngle;
}

namespace {
float SignedAngleZ(const engine::Vec3& a, const engine::Vec3& b) {
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 57.29578f;
}
}  // namespace

void ShotgunWeapon::ShotEffect() {
  const engine::Vec3 from = ShootOrigin(), r = ShootDirection();
  const int n = std::max(bulletsSplitCount, 1);
  std::vector<engine::Vec3> ends;
  for (int i = 0; i < n; ++i) {
    const engine::Vec3 dir = engine::Quat::AngleAxis(PelletAngle(i), engine::Vec3{0, 0, 1}) * r;
    engine::RaycastHit hit;
    engine::Vec3 end = from + dir * shotDistance;
    if (engine::Physics::Raycast(from, dir, hit, shotDistance, shootMask, engine::QueryTriggerInteraction::Ignore)) {
      end = hit.point;
      // Damage 10 over 5 pellets is 2 each before the fall-off, so the full amount needs all of
      // them to hit.
      HitObject(hit, dir, DistanceDamage(damage / static_cast<float>(n), hit.distance, shotDistance));
    }
    ends.push_back(end);
  }
  // The shooter is pushed back, unless it already flies back fast enough.
  if (SController* c = currentController.get())
    if (SPController* p = c->physicsController.get()) {
      const float force = kickBackForce * 0.5f;
      const float limit = maxPlayerKickbackVelocity;
      p->LimbsRbAction([&](engine::Rigidbody* rb) {
        const engine::Vec3 v = rb->velocity();
        // Judged for each body by itself: it counts as flying back when its velocity is within 90
        // degrees of the recoil and at least the limit. With a limit of 5, a limb going back at 6
        // gets no force, while one going forward at 6 does.
        const bool alreadyBack = std::fabs(SignedAngleZ(v, r * -1.0f)) <= 90 && v.magnitude() >= limit;
        if (!alreadyBack) rb->AddForce(r * -force);
      });
    }
  if (useShootParticleInsteadOfLines && shootParticle) {
    // Rounding down a value from 10 to just under 15 gives 10 to 14 particles.
    shootParticle->Emit(static_cast<int>(std::floor(MRandom::Range(10.0f, 15.0f - 1e-4f))));
    // ShowBulletTrails, which otherwise records the end points, is not reached on this path.
    lastShotEnds = ends;
    return;
  }
  std::vector<engine::LineRenderer*> lines;
  // Pellets beyond the available lines get null and draw no trail, though their hits have already
  // counted.
  for (int i = 0; i < n; ++i) lines.push_back(i < static_cast<int>(bulletLines.size()) ? bulletLines[i].get() : nullptr);
  float longest = 0;
  for (auto& e : ends) longest = std::max(longest, (e - from).magnitude());
  Log::Info("Shotgun trail " + std::to_string(longest));
  ShowBulletTrails(lines, ends);
}
