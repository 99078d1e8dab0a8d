#pragma once
// The weapons' small enumerations and records.
#include <string>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Object;
class Transform;
}  // namespace engine
class SController;

enum class WeaponState : int { none = 0, shootDelay = 1, reload = 2 };
enum class WeaponTimingType : int { gameTime = 0, realTime = 1 };
enum class SWeaponControllerState : int { none = 0, shoot = 1 };
enum class EnemyWeapnControllerState : int { none = 0, attacking = 1 };

// Where one hand's IK target sits, relative to the arms IK root.
struct WeaponLimbIKAnchor {
  std::string ikUnitName;  // "rarmIK" or "larmIK"
  engine::Vec3 armsIKLocalPosition;
  engine::Quat armsIKLocalRotation;
  static void Describe(engine::Fields<WeaponLimbIKAnchor> f);
};

// A pose of the weapon and the hands; a weapon's placements list the same
// anchors in the same order.
struct WeaponPlacement {
  std::vector<WeaponLimbIKAnchor> ikAnchors;
  engine::Vec3 weaponLocalPositionOffset;
  engine::Quat weaponLocalRotationOffset;
  static void Describe(engine::Fields<WeaponPlacement> f);
};

struct WeaponSpawnTemplate {
  std::string weaponName;
  engine::Ref<engine::Object> weaponTemplate;
  static void Describe(engine::Fields<WeaponSpawnTemplate> f);
};

struct WeaponAmmoState {
  std::string weaponName;  // the magazine only carries over to the same weapon
  int maxAmmoCount = 0;
  int totalAmmoCount = 0;
  int ammoCount = 0;
};

// A layer the sniper's bullet passes through up to a thickness.
struct LayerPenetration {
  std::string layerName;
  float maxThickness = 0.2f;
  static void Describe(engine::Fields<LayerPenetration> f);
};

enum class AimLimbType : int { physics = 0, animation = 1 };

struct AimLimb {
  engine::Ref<engine::Transform> t;
  std::string limbName;
  engine::Ref<SController> controller;
  AimLimbType limbType = AimLimbType::physics;
};
