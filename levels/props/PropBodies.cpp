/*
 * Restores a body's pose from either kind of snapshot, then clears its linear and angular
 * velocity; a null body is skipped.
 */
#include "levels/props/PropBodies.h"

#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"

namespace {
void Still(engine::Rigidbody* rb) {
  // Kinematic bodies are not driven by their velocity, so theirs is left alone.
  if (rb->isKinematic) return;
  rb->set_velocity({});
  rb->set_angularVelocity({});
}
}  // namespace

void PropBodies::PutBack(engine::Rigidbody* rb, const TransformState& state) {
  if (!rb) return;
  state.Apply(rb->transform());
  Still(rb);
}

void PropBodies::PutBack(engine::Rigidbody* rb, const TransformInfo& info) {
  if (!rb) return;
  info.Apply(rb->transform());
  Still(rb);
}
