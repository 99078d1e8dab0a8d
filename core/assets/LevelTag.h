#pragma once

// Flags of what a level asks of the player's equipment.
enum class LevelTag {
  NO_WEAPON = 1,
  WEAPON_REQUIRED = 2,
  JETPACK_REQUIRED = 4,
  HOOK_REQUIRED = 8,
  PARACHUTE_REQUIRED = 16,
};
