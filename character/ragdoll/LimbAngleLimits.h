#pragma once
// Hinge limits of a limb's joint to its parent, degrees, for a right-facing
// ragdoll.
struct LimbAngleLimits {
  float min = 0;
  float max = 0;

  // The same limits for a left-facing (mirrored) ragdoll.
  LimbAngleLimits Mirrored() const { return {-max, -min}; }
};
