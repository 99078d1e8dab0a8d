#pragma once
// What the weapons read from above the character: the stored weapon choice.
// The running level's game data sets it; unset, no weapon is chosen.
#include <functional>
#include <string>

struct WeaponHooks {
  static constexpr const char* NoWeapon = "none";
  static inline std::function<std::string()> currentWeaponName;
  static std::string CurrentWeaponName() { return currentWeaponName ? currentWeaponName() : NoWeapon; }
};
