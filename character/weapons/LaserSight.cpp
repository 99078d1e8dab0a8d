/*
 * Each Update casts a ray along the right axis of `t`, or of its own transform when `t` is unset,
 * and draws the line to the hit or to maxDistance.
 */
#include "character/weapons/LaserSight.h"

#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Physics.h"
#include "engine/render/LineRenderer.h"

TUMBLER_COMPONENT(LaserSight);

void LaserSight::Update() {
  engine::Transform* from = t ? t.get() : transform();
  const engine::Vec3 o = from->position(), dir = from->right();
  engine::Vec3 end = o + dir * maxDistance;
  if (engine::Physics::Raycast(o, dir, hit, maxDistance, layerMask)) end = hit.point;
  if (engine::LineRenderer* l = line.get()) {
    l->useWorldSpace = true;
    l->SetPositions({o, end});
  }
}
