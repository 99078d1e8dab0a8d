#pragma once
// The ragdoll's joint targets from the animated pose: every child limb's
// hinge spring is pointed at the angle its animated twin makes with its
// parent, so the ragdoll chases the animation in flight.
#include <array>

#include "character/skeleton/SUtils.h"
#include "engine/Math.h"

class SActiveAnimation;

class JointAnglesToAnimation {
 public:
  using Angles = std::array<float, SUtils::kLimbCount>;
  // Target angle (degrees) of each limb's hinge, in limb-table order.
  static Angles Compute(const SActiveAnimation& aa);
  // Compute, then SetJointsSpringAngles on the ragdoll.
  static void Apply(SActiveAnimation& aa);
  // Snap the ragdoll onto the animated pose (zero velocities), then Apply.
  static void InitializeWithPose(SActiveAnimation& aa);
  // Signed angle in degrees between the x-y parts of u and w; positive when
  // w lies counter-clockwise of u; 0 for vanishing vectors.
  static float SignedPlanarAngle(const engine::Vec3& u, const engine::Vec3& w);
};
