/*
 * Carries out the shots that the base weapon accepts. Shoot runs the subclass's ShotEffect, then
 * refreshes the ammunition text and plays the sound. ShotEffect overrides build on the helpers
 * here: DistanceDamage for the fall-off, HitObject to deliver damage and push, and
 * ShowBulletTrails to start the trail coroutine. OnStickmanEquip ties the reload events to the
 * canvas and the reload sound. Trails advance on unscaled time, so slow motion does not slow them.
 */
#include "character/weapons/ShotWeapon.h"

#include <algorithm>
#include <cmath>

#include "character/damage/BulletDamageArgs.h"
#include "character/damage/IDamagable.h"
#include "character/seams/IShootModeCanvas.h"
#include "core/effects/EffectsManager.h"
#include "core/util/MRandom.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"

TUMBLER_COMPONENT(ShotWeapon);

void ShotWeapon::Describe(engine::Fields<ShotWeapon> f) {
  SWeapon::Describe(f);
  f("shotTrailTime", &ShotWeapon::shotTrailTime)("shotDistance", &ShotWeapon::shotDistance)(
      "damage", &ShotWeapon::damage)("damageReductionPercent", &ShotWeapon::damageReductionPercent)(
      "shootMask", &ShotWeapon::shootMask)("shotSoundName", &ShotWeapon::shotSoundName)(
      "reloadSoundName", &ShotWeapon::reloadSoundName)("noAmmoSoundName", &ShotWeapon::noAmmoSoundName)(
      "shotVolume", &ShotWeapon::shotVolume)("shotPitch", &ShotWeapon::shotPitch);
}

bool ShotWeapon::Shoot() {
  if (!SWeapon::Shoot()) {
    // The empty click needs both counts at zero; a shot refused while rounds remain in either
    // makes no sound.
    if (totalAmmoCount == 0 && ammoCount == 0) PlayNoAmmoSound();
    return false;
  }
  ShotEffect();
  WriteAmmoText();
  PlayShotSound();
  return true;
}

void ShotWeapon::WriteAmmoText() { IShootModeCanvas::current()->SetAmmoCount(ammoCount, totalAmmoCount, HeldByPlayer()); }

void ShotWeapon::OnStickmanEquip() {
  // The previous handlers go first, so equipping again does not run them twice per reload.
  OnReloadStart.Remove(reloadStartId_);
  OnReloadEnd.Remove(reloadEndId_);
  // The handlers hold a Ref instead of a raw `this`, so an event raised after the weapon is gone
  // does nothing.
  engine::Ref<ShotWeapon> self(this);
  reloadStartId_ = OnReloadStart.Add([self] {
    if (self) self->OnReloadStartEvent();
  });
  reloadEndId_ = OnReloadEnd.Add([self] {
    if (self) self->OnReloadEndEvent();
  });
  WriteAmmoText();
}

void ShotWeapon::OnReloadStartEvent() { IShootModeCanvas::current()->SetReloading(true); }

void ShotWeapon::OnReloadEndEvent() {
  WriteAmmoText();
  PlayReloadSound();
}

namespace {
// Pitch and volume are given as low and high bounds, and a value is drawn between them for each
// sound. An empty name plays nothing.
void Play(const std::string& name, const engine::Vec3& at, engine::Vec2 pitch, engine::Vec2 volume, float throttle,
          const std::string& tag) {
  EffectsManager* fx = EffectsManager::InstanceIfExist();
  if (!fx || name.empty()) return;
  SoundPlaySettings s;
  s.position = at;
  s.unscaledTime = true;
  s.pitch = MRandom::Range(pitch.x, pitch.y);
  s.volume = MRandom::Range(volume.x, volume.y);
  fx->PlaySoundOnce(name, s, throttle, tag);
}
}  // namespace

void ShotWeapon::PlayShotSound() { Play(shotSoundName, ShootOrigin(), shotPitch, shotVolume, shootDelay * 0.5f, "null"); }

void ShotWeapon::PlayReloadSound() {
  Play(reloadSoundName, ShootOrigin(), {0.8f, 1}, {0.03f, 0.06f}, shootDelay * 0.5f, "null");
}

void ShotWeapon::PlayNoAmmoSound() {
  Play(noAmmoSoundName, ShootOrigin(), {0.8f, 1}, {0.03f, 0.06f}, 1, "noammo_player_sound");
}

// The loss grows linearly with distance, and damageReductionPercent is a fraction: with base 10,
// 0.5 and range 15, a hit at 7.5 deals 7.5 and one at 15 deals 5. A range of zero or less gives
// full damage.
float ShotWeapon::DistanceDamage(float base, float d, float range) const {
  const float f = range > 0 ? std::clamp(d / range, 0.0f, 1.0f) : 0;
  return base * (1 - damageReductionPercent * f);
}

void ShotWeapon::HitObject(const engine::RaycastHit& hit, const engine::Vec3& direction, float dmg) {
  if (!hit.collider) return;
  // Taken before TakeDamage so that the check after it can tell whether the collider survived; `o`
  // is a raw pointer and must not be used if it did not.
  engine::Ref<engine::Collider> alive(hit.collider);
  engine::Object* o = hit.collider->gameObject();
  if (IDamagable* d = IDamagable::On(o)) {
    BulletDamageArgs args;
    args.hit = hit;
    args.direction = engine::Vec2{direction.x, direction.y};
    args.weaponName = weaponName;
    args.damage = dmg;
    d->TakeDamage(&args);
    if (!alive) return;  // the hit took its object with it
  }
  // Bodies without a damageable part are pushed as well.
  if (auto* rb = o->GetComponent<engine::Rigidbody>()) PushBody(rb, hit);
}

void ShotWeapon::PushBody(engine::Rigidbody* rb, const engine::RaycastHit& hit) {
  // The push follows the muzzle, not the ray, so a ray that fanned out still pushes along the
  // barrel.
  rb->AddForceAtPosition(ShootDirection() * kickBackForce, hit.point);
}

void ShotWeapon::ShowBulletTrails(const std::vector<engine::LineRenderer*>& lines, const std::vector<engine::Vec3>& ends) {
  // One handle serves one trail at a time, so a new shot stops the trail still running.
  if (trail.running()) StopCoroutine(trail);
  trail = {};
  // Recorded before the early return, so a shot without lines still leaves its end points.
  lastShotEnds = ends;
  const engine::Vec3 origin = ShootOrigin();
  std::vector<engine::Ref<engine::LineRenderer>> refs;
  float length = 0;
  for (size_t i = 0; i < lines.size() && i < ends.size(); ++i) {
    if (!lines[i]) continue;
    refs.emplace_back(lines[i]);
    // The longest line sets the duration for them all, so they finish together.
    length = std::max(length, (ends[i] - origin).magnitude());
  }
  if (refs.empty()) return;
  ++trailsShown;
  trail = StartCoroutine(AnimateBulletLines(std::move(refs), origin, ends, shotTrailTime * length));
}

// The arguments are taken by value because the coroutine outlives the call that starts it;
// references to the caller's locals would dangle after the first wait.
engine::Routine ShotWeapon::AnimateBulletLines(std::vector<engine::Ref<engine::LineRenderer>> lines, engine::Vec3 origin,
                                               std::vector<engine::Vec3> ends, float total) {
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!lines[i]) continue;
    lines[i]->gameObject()->SetActive(true);
    lines[i]->set_enabled(true);
    lines[i]->useWorldSpace = true;
    lines[i]->SetPositions({origin, ends[i]});
  }
  float t = 0.2f;
  // A zero-length trail has nothing to run along: it ends at once.
  while (total > 0 && t < 1) {
    // Maps t from 0.2..1 to 0..1, so t = 0.6 puts the line's start halfway to its fixed end. As t
    // starts at 0.2, the run lasts 0.8 of `total`: a 10-unit trail at 0.5 has a total of 5 and
    // takes 4 s.
    const float f = std::clamp((t - 0.2f) / 0.8f, 0.0f, 1.0f);
    // Refs are tested every frame, since a line may be destroyed while the coroutine waits.
    for (size_t i = 0; i < lines.size(); ++i)
      if (lines[i]) lines[i]->SetPosition(0, origin + (ends[i] - origin) * f);
    t += engine::Time::unscaledDeltaTime() / total;
    co_await engine::WaitEndOfFrame();
  }
  for (auto& l : lines)
    if (l) l->gameObject()->SetActive(false);
  trail = {};
}
