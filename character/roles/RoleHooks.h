#pragma once
// What the stickman's roles reach outside the character: the running level's
// state and modifiers, the HUD, and the parts that arrive with later
// features (stage and vehicle parts, outfits, enemy weapons, special
// the seasonal theme). The higher folders set these when they
// come up; an unset hook does nothing and answers "no".
#include <functional>

namespace engine {
class Object;
}
class SPlayer;
class SEnemy;

struct RoleHooks {
  // The running level is in its gameplay state.
  static inline std::function<bool()> isGameplay;
  // enemyStickmanHealthMod of the running level (1 when unset).
  static inline std::function<float()> enemyHealthModifier;
  // The HUD health bar, 0..1.
  static inline std::function<void(float)> setHudHealth;
  // Removes the level-side parts an enemy copy must not keep (stage handler,
  // vehicle rider, hook) from the stickman's object.
  static inline std::function<void(engine::Object*)> dropPlayerParts;
  // Removes the enemy-only parts (the enemy weapon controller) from the player's copy.
  static inline std::function<void(engine::Object*)> dropEnemyParts;
  // Dresses an enemy in its currentPreset.
  static inline std::function<void(SEnemy*)> equipEnemyOutfit;
  // Gives an enemy its weapon; takes it away at death.
  static inline std::function<void(SEnemy*)> armEnemy;
  static inline std::function<void(SEnemy*)> disarmEnemy;
  // The seasonal theme flag of the remote configuration.
  static inline std::function<bool()> seasonalTheme;
  // The player's saved outfit put on.
  static inline std::function<void(SPlayer*)> applySavedOutfit;
  // Shoot mode; answers whether it started.
  static inline std::function<bool(SPlayer*)> enterShootMode;

  // Drops every hook (a new level or test sets its own).
  static void Reset() {
    isGameplay = nullptr;
    enemyHealthModifier = nullptr;
    setHudHealth = nullptr;
    dropPlayerParts = nullptr;
    dropEnemyParts = nullptr;
    equipEnemyOutfit = nullptr;
    armEnemy = nullptr;
    disarmEnemy = nullptr;
    seasonalTheme = nullptr;
    applySavedOutfit = nullptr;
    enterShootMode = nullptr;
  }
};
