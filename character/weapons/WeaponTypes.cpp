/*
 * Describes the weapon records to the engine's reflection. Each Describe passes the visitor a name
 * and a member pointer per field, chaining the calls. The name strings are independent of the C++
 * identifiers, so renaming a member does not rename its described field. WeaponAmmoState and
 * AimLimb have no such description.
 */
#include "character/weapons/WeaponTypes.h"

#include "engine/Object.h"
#include "engine/Transform.h"

void WeaponLimbIKAnchor::Describe(engine::Fields<WeaponLimbIKAnchor> f) {
  f("ikUnitName", &WeaponLimbIKAnchor::ikUnitName)("armsIKLocalPosition", &WeaponLimbIKAnchor::armsIKLocalPosition)(
      "armsIKLocalRotation", &WeaponLimbIKAnchor::armsIKLocalRotation);
}

void WeaponPlacement::Describe(engine::Fields<WeaponPlacement> f) {
  f("ikAnchors", &WeaponPlacement::ikAnchors)("weaponLocalPositionOffset", &WeaponPlacement::weaponLocalPositionOffset)(
      "weaponLocalRotationOffset", &WeaponPlacement::weaponLocalRotationOffset);
}

void WeaponSpawnTemplate::Describe(engine::Fields<WeaponSpawnTemplate> f) {
  f("weaponName", &WeaponSpawnTemplate::weaponName)("weaponTemplate", &WeaponSpawnTemplate::weaponTemplate);
}

void LayerPenetration::Describe(engine::Fields<LayerPenetration> f) {
  f("layerName", &LayerPenetration::layerName)("maxThickness", &LayerPenetration::maxThickness);
}
