#pragma once
// One point the hook's rope passes: the base where the shot hit, or a corner
// it wrapped round on the given swing side.
#include "engine/Ref.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"


struct HookRopeAnchor {
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Transform> t;
  int bendDirection = 0;  // +1 or -1; 0 for the base
};
