/*
 * Moves a pose from one skeleton to another by walking parallel limb arrays by index and writing
 * world positions and rotations. The two physics conversions go through the offset table, while
 * the copy between animated skeletons needs none. Snapping the ragdoll also has to settle each
 * body's kinematic flag and velocity, so the order of steps inside that loop matters.
 */
#include "character/skeleton/SUtilsPose.h"

#include <algorithm>

#include "character/ragdoll/DontGoThroughThings.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace {
// The shortest of the three lists bounds the loops: sizes 12, 12 and 11 give 11, and the twelfth
// limb keeps its pose. Both pointers are dereferenced, so callers check them for null first.
size_t PairCount(const SPController* phys, const SAController* anim, const std::vector<SPtoAConvert>& conv) {
  return std::min({phys->physicsLimbs.size(), anim->animationLimbs.size(), conv.size()});
}
}  // namespace

void SUtilsPose::AlignPhysicsToAnimation(SPController* phys, SAController* anim, const std::vector<SPtoAConvert>& conv,
                                         bool resetVelocity, bool keepKinematic) {
  if (!phys || !anim) return;
  const size_t n = PairCount(phys, anim, conv);
  for (size_t i = 0; i < n; ++i) {
    SPhysicsLimb* pl = phys->physicsLimbs[i].get();
    SAnimationLimb* al = anim->animationLimbs[i].get();
    if (!pl || !al) continue;
    engine::Transform* at = al->GetTransform();
    engine::Transform* pt = pl->GetTransform();
    engine::Rigidbody* rb = pl->rb.get();
    // Read before the teleport and the settings push, so the value written back is the speed the
    // limb had on entry.
    engine::Vec3 keptVelocity = rb ? rb->velocity() : engine::Vec3{};
    pt->SetPositionAndRotation(at->TransformPoint(conv[i].relativePosition), at->rotation() * conv[i].fromToRotation);
    if (rb) {
      // A body left kinematic gets neither the push nor any velocity write below.
      rb->isKinematic = keepKinematic;
      if (!keepKinematic) {
        // Apply the snap and the switch now, so the velocities below are the
        // ones the next step starts from.
        if (rb->built()) rb->PushSettings(engine::PhysicsWorld::Get().lastStep());
        if (resetVelocity) {
          rb->set_velocity({});
          rb->set_angularVelocity({});
        } else {
          rb->set_velocity(keptVelocity);
        }
      }
    }
    if (auto* col = pl->col.get(); col && !col->enabled()) col->set_enabled(true);
    // The snap is a jump, not travel, so this reset comes after the limb has reached its new
    // place.
    if (auto* d = pl->GetComponent<DontGoThroughThings>()) d->ResetPosition();
  }
}

void SUtilsPose::AlignAnimationToPhysics(SPController* phys, SAController* anim, const std::vector<SPtoAConvert>& conv,
                                         const std::vector<std::string>& limbsExceptions) {
  if (!phys || !anim) return;
  const size_t n = PairCount(phys, anim, conv);
  if (n == 0) return;
  // Dereferences the physics limb unchecked, so each caller tests that entry for null first.
  auto place = [&](size_t i) {
    SPhysicsLimb* pl = phys->physicsLimbs[i].get();
    engine::Transform* pt = pl->GetTransform();
    return pt->position() + (conv[i].fromToRotation * pt->rotation()) * conv[i].relativePosition;
  };
  // The root moves before the limbs, because moving it later would drag along any limb parented
  // below it. Only its position changes.
  if (phys->physicsLimbs[0] && anim->gameObject()) anim->transform()->set_position(place(0));
  for (size_t i = 0; i < n; ++i) {
    SPhysicsLimb* pl = phys->physicsLimbs[i].get();
    SAnimationLimb* al = anim->animationLimbs[i].get();
    if (!pl || !al) continue;
    if (std::find(limbsExceptions.begin(), limbsExceptions.end(), al->limbName) != limbsExceptions.end()) continue;
    engine::Transform* pt = pl->GetTransform();
    al->GetTransform()->SetPositionAndRotation(place(i), pt->rotation() * conv[i].fromToRotation.inverse());
  }
}

// Limbs are matched by index alone, so both controllers must list them in the same order. The root
// is placed first and the limbs then get world poses.
void SUtilsPose::AlignAnimatoinToAnimation(SAController* from, SAController* to) {
  if (!from || !to) return;
  engine::Transform* fr = from->rootTransform();
  engine::Transform* tr = to->rootTransform();
  tr->SetPositionAndRotation(fr->position(), fr->rotation());
  const size_t n = std::min(from->animationLimbs.size(), to->animationLimbs.size());
  for (size_t i = 0; i < n; ++i) {
    SAnimationLimb* a = from->animationLimbs[i].get();
    SAnimationLimb* b = to->animationLimbs[i].get();
    if (!a || !b) continue;
    b->GetTransform()->SetPositionAndRotation(a->GetTransform()->position(), a->GetTransform()->rotation());
  }
}
