#pragma once
// Pose conversions between a stickman's two skeletons, through the per-limb
// conversion table (limb-table order, both limb arrays indexed in parallel).
#include <string>
#include <vector>

#include "character/ragdoll/SPtoAConvert.h"

class SPController;
class SAController;

class SUtilsPose {
 public:
  // Snaps the ragdoll onto the animated pose. With resetVelocity false each
  // limb keeps its linear velocity. keepKinematic leaves the bodies
  // kinematic (a running blend owns them).
  static void AlignPhysicsToAnimation(SPController* phys, SAController* anim, const std::vector<SPtoAConvert>& conv,
                                      bool resetVelocity, bool keepKinematic = false);
  // Snaps the animated skeleton onto the ragdoll, skipping the named limbs.
  static void AlignAnimationToPhysics(SPController* phys, SAController* anim, const std::vector<SPtoAConvert>& conv,
                                      const std::vector<std::string>& limbsExceptions = {});
  // Copies one animated skeleton's pose onto another.
  static void AlignAnimatoinToAnimation(SAController* from, SAController* to);
};
