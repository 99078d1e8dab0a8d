#include "levels/objects/PhysBody.h"

#include "character/ragdoll/PUtils.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(PhysBody);

// The collision damage below the levels asks this folder which bodies count their mass.
static const bool physbody_mass_hook = [] {
  PUtils::usesMassInDamage = [](const engine::Object* o) {
    const PhysBody* p = o ? o->GetComponentInParent<PhysBody>() : nullptr;
    return p && p->useMassInDamageCalculation;
  };
  return true;
}();
