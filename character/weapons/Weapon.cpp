/*
 * Runs a weapon as a small state machine: Shoot and Reload leave the idle state and stamp the
 * time, and Update returns to idle once the matching delay has passed. Rounds leave the magazine
 * in Shoot and move over from the reserve only when a reload ends. Separately, Awake gathers the
 * renderers that the preview methods later show, hide and re-layer, so those methods do nothing
 * before it has run.
 */
#include "character/weapons/Weapon.h"

#include <algorithm>
#include <limits>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Renderer.h"

TUMBLER_COMPONENT(Weapon);

void Weapon::Describe(engine::Fields<Weapon> f) {
  f("state", &Weapon::state)("weaponName", &Weapon::weaponName)("maxAmmoCount", &Weapon::maxAmmoCount)(
      "totalAmmoCount", &Weapon::totalAmmoCount)("ammoCount", &Weapon::ammoCount)("timingType", &Weapon::timingType)(
      "shootDelay", &Weapon::shootDelay)("reloadDelay", &Weapon::reloadDelay)("kickBackForce", &Weapon::kickBackForce)(
      "previewLimbName", &Weapon::previewLimbName)("sortingOrderPreviewLimb", &Weapon::sortingOrderPreviewLimb)(
      "previewPosition", &Weapon::previewPosition)("previewRotation", &Weapon::previewRotation)(
      "previewScale", &Weapon::previewScale);
}

// Stamps and comparisons both use this clock; changing timingType during a delay would compare
// times from two different clocks.
float Weapon::Now() const {
  return timingType == WeaponTimingType::realTime ? engine::Time::realtimeSinceStartup() : engine::Time::time();
}

void Weapon::Awake() { CollectRenderers(); }

void Weapon::CollectRenderers() {
  rends.clear();
  rendererLayers.clear();
  auto all = GetComponentsInChildren<engine::Renderer>(true);
  int lowest = std::numeric_limits<int>::max();
  // Orders 3, 5 and 9 are kept as offsets 0, 2 and 6, so SetSortingOrder(100) yields 100, 102 and
  // 106.
  for (auto* r : all) lowest = std::min(lowest, r->sortingOrder);
  for (auto* r : all) {
    rends.emplace_back(r);
    rendererLayers[r] = r->sortingOrder - lowest;
  }
}

bool Weapon::Shoot() {
  if (state != WeaponState::none) return false;
  if (ammoCount <= 0) {
    if (totalAmmoCount > 0) Reload();  // the pull that starts a reload does not fire
    return false;
  }
  ammoCount -= 1;
  // Listeners see the round already taken but the state still none; the assignment that follows
  // overwrites a state they set.
  OnShoot.Invoke();
  state = WeaponState::shootDelay;
  lastShootTime = Now();
  return true;
}

// The state is not checked, so a reload can cut a shot delay short, and a call during a reload
// starts its wait again.
bool Weapon::Reload() {
  if (totalAmmoCount <= 0) return false;
  state = WeaponState::reload;
  lastReloadTime = Now();
  OnReloadStart.Invoke();
  return true;
}

void Weapon::Update() {
  const float now = Now();
  if (state == WeaponState::reload && now > lastReloadTime + reloadDelay) {
    // The magazine is set, not topped up. With a maximum of 10, a reserve of 25 leaves 10 loaded
    // and 15 in reserve; a reserve of 7 leaves 7 and 0.
    ammoCount = std::min(maxAmmoCount, totalAmmoCount);
    totalAmmoCount = maxAmmoCount < totalAmmoCount ? totalAmmoCount - maxAmmoCount : 0;
    state = WeaponState::none;
    // Raised after the counts and state are settled, so a listener can already shoot.
    OnReloadEnd.Invoke();
  } else if (state == WeaponState::shootDelay && now > lastShootTime + shootDelay) {
    state = WeaponState::none;
  }
}

void Weapon::ShowGraphicsForPreview(bool show) {
  for (auto& r : rends) {
    if (!r) continue;
    // Line renderers stay off whichever value is passed.
    r->set_enabled(dynamic_cast<engine::LineRenderer*>(r.get()) ? false : show);
  }
}

void Weapon::SetSortingOrder(int order) {
  for (auto& r : rends) {
    if (!r) continue;
    auto it = rendererLayers.find(r.get());
    r->sortingOrder = order + (it == rendererLayers.end() ? 0 : it->second);
  }
}

void Weapon::RemovePhysicsAndColliders() {
  // Joints go first because they depend on the bodies removed next.
  for (auto* j : GetComponentsInChildren<engine::Joint>(true)) engine::Object::Destroy(j);
  for (auto* rb : GetComponentsInChildren<engine::Rigidbody>(true)) engine::Object::Destroy(rb);
  for (auto* c : GetComponentsInChildren<engine::Collider>(true)) engine::Object::Destroy(c);
}
