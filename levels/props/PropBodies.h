#pragma once
// Putting a prop's body back to a snapshot: the pose, and no motion left
// over from before.
#include "levels/props/TransformInfo.h"
#include "levels/props/TransformState.h"

namespace engine {
class Rigidbody;
}

struct PropBodies {
  static void PutBack(engine::Rigidbody* rb, const TransformState& state);
  static void PutBack(engine::Rigidbody* rb, const TransformInfo& info);
  // Layer of the object is on the mask.
  static bool OnMask(int mask, int layer) { return layer >= 0 && layer < 32 && (mask & (1 << layer)); }
};
