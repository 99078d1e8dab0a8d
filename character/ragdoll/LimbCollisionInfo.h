/*
 * Pairs one collision with a limb it doesn't own.
 */
#pragma once
#include "engine/physics/PhysicsTypes.h"

class SPhysicsLimb;

struct LimbCollisionInfo {
  SPhysicsLimb* limb = nullptr;
  engine::Collision c;
};
