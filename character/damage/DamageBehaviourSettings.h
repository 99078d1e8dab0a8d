#pragma once
// How hard a stickman takes its hits and when each kind of feedback starts.
// The roles write their own values at initialisation; these defaults are the
// enemy's.
#include "engine/Reflect.h"

struct DamageBehaviourSettings {
  // Contact multiplier when the other body is on layer "stickman".
  float playerCollisionMultiplier = 0.15f;
  // Contact multiplier otherwise; also scales cut damage.
  float collisionMultiplier = 0.075f;
  float shotMultiplier = 1;
  float explosionMultiplier = 1;
  // X-ray flash and bone crack above this; full flash at the max.
  float skeletonMinDamage = 10;
  float skeletonMaxDamage = 20;
  // Blood and colour flash above this; full colour flash at the max.
  float minCollisionDamageThreshold = 5;
  float maxCollisionDamage = 15;
  float minShotDamageThreshold = 0;

  // What each role writes at initialisation.
  static DamageBehaviourSettings ForEnemy() { return {}; }
  static DamageBehaviourSettings ForPlayer() {
    DamageBehaviourSettings d;
    d.playerCollisionMultiplier = 0;
    d.collisionMultiplier = 0.01f;
    d.skeletonMinDamage = 15;
    d.skeletonMaxDamage = 30;
    d.minCollisionDamageThreshold = 3;
    return d;
  }

  static void Describe(engine::Fields<DamageBehaviourSettings> f) {
    f("playerCollisionMultiplier", &DamageBehaviourSettings::playerCollisionMultiplier)(
        "collisionMultiplier", &DamageBehaviourSettings::collisionMultiplier)(
        "shotMultiplier", &DamageBehaviourSettings::shotMultiplier)(
        "explosionMultiplier", &DamageBehaviourSettings::explosionMultiplier)(
        "skeletonMinDamage", &DamageBehaviourSettings::skeletonMinDamage)(
        "skeletonMaxDamage", &DamageBehaviourSettings::skeletonMaxDamage)(
        "minCollisionDamageThreshold", &DamageBehaviourSettings::minCollisionDamageThreshold)(
        "maxCollisionDamage", &DamageBehaviourSettings::maxCollisionDamage)(
        "minShotDamageThreshold", &DamageBehaviourSettings::minShotDamageThreshold);
  }
};
