/*
 * Per-limb values, including the mass given to a ragdoll limb's body.
 */
#pragma once

struct StickmanPhysicsLimbInfo {
  float collisionDamageModificator = 1;
  float defaultLimbMass = 1;
};
