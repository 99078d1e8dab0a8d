/*
 * Turns the animated pose into hinge targets for the ragdoll. Compute compares each animated
 * limb's up direction with the direction it would have at hinge angle zero, and Apply hands the
 * angles to the ragdoll's springs. Animation limbs, physics limbs and conversions are matched
 * purely by index, so their order must agree.
 */
#include "character/ragdoll/JointAnglesToAnimation.h"

#include <algorithm>
#include <cmath>

#include "character/skeleton/SAController.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SUtilsPose.h"
#include "engine/Transform.h"

// The arc cosine gives the size and the cross product the sign: u = (0, 1) and w = (-1, 0) give a
// cross product of 1, hence +90.
float JointAnglesToAnimation::SignedPlanarAngle(const engine::Vec3& u, const engine::Vec3& w) {
  double ux = u.x, uy = u.y, wx = w.x, wy = w.y;
  double lens = std::sqrt(ux * ux + uy * uy) * std::sqrt(wx * wx + wy * wy);
  if (lens < 1e-15) return 0;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  double c = std::clamp((ux * wx + uy * wy) / lens, -1.0, 1.0);
  double deg = std::acos(c) * 180.0 / 3.14159265358979323846;
  return static_cast<float>(ux * wy - uy * wx >= 0 ? deg : -deg);
}

JointAnglesToAnimation::Angles JointAnglesToAnimation::Compute(const SActiveAnimation& aa) {
  Angles out{};
  const SAController* anim = aa.anim.get();
  const SPController* phys = aa.phys;
  if (!anim || !phys) return out;
  const auto& conv = aa.pToAConvertions;
  // The shortest list sets the range; limbs beyond it, like those skipped as null, keep a target
  // of 0.
  const size_t n = std::min({anim->animationLimbs.size(), phys->physicsLimbs.size(), conv.size(), out.size()});
  if (n == 0) return out;
  SAnimationLimb* spine = anim->animationLimbs[0].get();
  engine::Transform* spineT = spine ? spine->GetTransform() : nullptr;
  for (size_t i = 0; i < n; ++i) {
    SAnimationLimb* al = anim->animationLimbs[i].get();
    SPhysicsLimb* pl = phys->physicsLimbs[i].get();
    if (!al || !pl) continue;
    engine::Transform* t = al->GetTransform();
    engine::Transform* parent = t->parent();
    engine::Quat parentRot = parent ? parent->rotation() : engine::Quat::identity();
    // This is the limb's zero direction in world space: the parent's turn, then the stored
    // conversion, then the limb's angle offset.
    engine::Quat r = parentRot * conv[i].fromToRotation * engine::Quat::Euler(0, 0, SUtils::limbsAngleOffsets[i]);
    // Thighs measure against the hips' turn. Where the animated thigh hangs
    // from spine0 itself, its parent's rotation already holds that turn.
    if (pl->limbName.find("leg1") != std::string::npos && spineT && parent != spineT)
      r = r * spineT->localRotation() * engine::Quat::Euler(0, 0, -SUtils::limbsAngleOffsets[0]);
    out[i] = SignedPlanarAngle(r * engine::Vec3::up(), t->rotation() * engine::Vec3::up());
  }
  return out;
}

void JointAnglesToAnimation::Apply(SActiveAnimation& aa) {
  if (!aa.phys) return;
  Angles a = Compute(aa);
  aa.phys->SetJointsSpringAngles(a.data(), static_cast<int>(a.size()));
}

void JointAnglesToAnimation::InitializeWithPose(SActiveAnimation& aa) {
  SUtilsPose::AlignPhysicsToAnimation(aa.phys, aa.anim.get(), aa.pToAConvertions, true);
  Apply(aa);
}
