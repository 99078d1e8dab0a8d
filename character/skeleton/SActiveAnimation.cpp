/*
 * Builds the table that relates each animated limb to its ragdoll twin.
 */
#include "character/skeleton/SActiveAnimation.h"

#include "character/skeleton/SAController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(SActiveAnimation);

void SActiveAnimation::GenerateSPtoAConvertions() {
  if (!anim) {
    Log::Error("GenerateSPtoAConvertions: no animated skeleton");
    return;
  }
  // Filled aside and moved in at the end, so a limb without a twin leaves the old table whole.
  std::vector<SPtoAConvert> table;
  for (auto& limbRef : anim->animationLimbs) {
    SAnimationLimb* a = limbRef.get();
    if (!a || !a->physicsLimb) {
      Log::Error("GenerateSPtoAConvertions: a limb has no ragdoll twin");
      return;
    }
    engine::Transform* at = a->GetTransform();
    engine::Transform* pt = a->physicsLimb->GetTransform();
    SPtoAConvert c;
    c.limbName = a->limbName;
    // The twin's position in the animated limb's frame; zero when the two coincide.
    c.relativePosition = at->InverseTransformPoint(pt->position());
    // The world-space turn from the animated up axis to the twin's; identity when they already
    // agree.
    c.fromToRotation = engine::Quat::FromToRotation(at->up(), pt->up());
    table.push_back(c);
  }
  pToAConvertions = std::move(table);
}

void SActiveAnimation::Describe(engine::Fields<SActiveAnimation> f) {
  f("anim", &SActiveAnimation::anim)("pToAConvertions", &SActiveAnimation::pToAConvertions);
}
