/*
 * Copies position, rotation and scale between a transform and a capture. GetData reads them in the
 * requested space and notes it in the capture, and Apply writes them back in that same space.
 */
#include "editor/commands/TransformData.h"

void TransformData::Apply(engine::Transform* t) const {
  if (!t) return;
  if (space == Space::Global) {
    t->SetPositionAndRotation(position, rotation);
  } else if (space == Space::Local) {
    t->SetLocalPositionAndRotation(position, rotation);
  } else {
    return;
  }
  t->set_localScale(scale);
}

TransformData TransformDataExt::GetData(const engine::Transform* t, TransformData::Space space) {
  TransformData d;
  d.space = space;
  // A null transform gives a capture with default values, marked with the requested space.
  if (!t) return d;
  if (space == TransformData::Space::Global) {
    d.position = t->position();
    d.rotation = t->rotation();
  } else if (space == TransformData::Space::Local) {
    d.position = t->localPosition();
    d.rotation = t->localRotation();
  } else {
    return d;
  }
  d.parent = t->parent();
  d.scale = t->localScale();
  return d;
}
