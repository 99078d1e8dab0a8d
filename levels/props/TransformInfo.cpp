/*
 * Copies a transform's local values and writes them back, so the restored pose is relative to the
 * parent. Null skips either step.
 */
#include "levels/props/TransformInfo.h"

#include "engine/Transform.h"

TransformInfo::TransformInfo(const engine::Transform* copy) {
  if (!copy) return;
  localPosition = copy->localPosition();
  localScale = copy->localScale();
  localRotation = copy->localRotation();
}

void TransformInfo::Apply(engine::Transform* t) const {
  if (!t) return;
  t->set_localPosition(localPosition);
  t->set_localScale(localScale);
  t->set_localRotation(localRotation);
}
