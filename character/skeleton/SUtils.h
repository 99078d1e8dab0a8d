#pragma once
// The limb vocabulary shared by everything that touches a stickman: the 14
// limb names in their fixed order and the per-limb constant tables. Every
// per-limb array of a skeleton is indexed in this order.
#include <array>
#include <map>
#include <string>
#include <vector>

#include "character/ragdoll/LimbAngleLimits.h"
#include "character/control/SOrientation.h"
#include "character/ragdoll/StickmanPhysicsLimbInfo.h"

class ISLimb;
class ISLimbsHolder;

class SUtils {
 public:
  static constexpr int kLimbCount = 14;

  static const std::array<std::string, kLimbCount> limbsNames;
  static std::map<std::string, float> collisionDamageModificators;
  static std::map<std::string, float> shotDamageModificators;
  static std::map<std::string, StickmanPhysicsLimbInfo> physicsLimbsInfo;
  static std::map<std::string, int> limbsOrderLayers;
  static std::map<std::string, int> limbsWeaponIKPriority;
  static const std::array<LimbAngleLimits, kLimbCount> leftLimbsAnglesLimits;
  static const std::array<float, kLimbCount> limbsAngleOffsets;

  static constexpr float minRunSpeed = 4;
  static constexpr float maxRunSpeed = 7;
  static const std::vector<std::string> weaponIKLimbs;
  static const std::vector<std::string> weaponIKUnits;
  static const std::vector<std::string> limbsIK;

  // Index of the name in limbsNames, or -1 (logged) when it is not there.
  static int GetLimb(const std::string& name);
  // First limb of the holder with that name, or null (logged).
  static ISLimb* GetLimb(const ISLimbsHolder* holder, const std::string& limbName);
  // Hinge limits of limb `index` for a ragdoll facing `o`; left mirrors them.
  static LimbAngleLimits GetLimbAngleLimits(int index, SOrientation o);
};
