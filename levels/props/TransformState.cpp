/*
 * Saves and restores position, rotation and scale relative to the parent; a null transform leaves
 * the defaults or writes nothing.
 */
#include "levels/props/TransformState.h"

#include "engine/Transform.h"

TransformState::TransformState(const engine::Transform* t) {
  if (!t) return;
  localPosition = t->localPosition();
  localScale = t->localScale();
  localRotation = t->localRotation();
}

void TransformState::Apply(engine::Transform* t) const {
  if (!t) return;
  t->set_localPosition(localPosition);
  t->set_localRotation(localRotation);
  t->set_localScale(localScale);
}
