/*
 * Switches sound, fire area and particles together through one helper, off at Awake and on
 * removal, on when a stickman equips it.
 */
#include "character/weapons/FlamethrowerWeapon.h"

#include "character/damage/FireArea.h"
#include "engine/Registry.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/ParticleSystem.h"

TUMBLER_COMPONENT(FlamethrowerWeapon);

void FlamethrowerWeapon::Describe(engine::Fields<FlamethrowerWeapon> f) {
  SWeapon::Describe(f);
  f("fireArea", &FlamethrowerWeapon::fireArea)("fireParticles", &FlamethrowerWeapon::fireParticles)(
      "fireSound", &FlamethrowerWeapon::fireSound);
}

void FlamethrowerWeapon::Awake() {
  SWeapon::Awake();
  Burn(false);  // cold until a player's shoot mode equips it
}

// Each part is optional. The sound is muted rather than stopped, so a playing source carries on
// silently and unmuting brings it back.
void FlamethrowerWeapon::Burn(bool on) {
  if (fireSound) fireSound->mute = !on;
  if (fireArea) fireArea->set_enabled(on);
  for (auto& p : fireParticles)
    if (p) p->emissionEnabled = on;
}

void FlamethrowerWeapon::OnStickmanEquip() { Burn(true); }

void FlamethrowerWeapon::RemoveWeapon() {
  // The base removal runs first, then the fire goes out.
  SWeapon::RemoveWeapon();
  Burn(false);
}
