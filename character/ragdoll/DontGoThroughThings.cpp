/*
 * Casts a ray along the limb's move since the last physics step and puts the limb back in front of
 * whatever the ray hits. Measure must run before the first test, so both Start and FixedUpdate
 * call it if it hasn't.
 */
#include "character/ragdoll/DontGoThroughThings.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(DontGoThroughThings);

void DontGoThroughThings::Measure() {
  if (!rb) rb = GetComponent<engine::Rigidbody>();
  previousPosition = transform()->position();
  if (auto* col = GetComponent<engine::Collider>()) {
    engine::Bounds b = col->bounds();
    minimumExtent = std::min(b.extents.x, b.extents.y);
    // With extents 0.2 and 0.5 and skinWidth 0.1, the limits are 0.2, 0.18 and 0.04 squared.
    partialExtent = minimumExtent * (1 - skinWidth);
    sqrMinimumExtent = minimumExtent * minimumExtent;
  }
  measured_ = true;
}

void DontGoThroughThings::Start() {
  if (!measured_) Measure();
}

void DontGoThroughThings::ResetPosition() { previousPosition = transform()->position(); }

void DontGoThroughThings::FixedUpdate() {
  if (!measured_) Measure();
  engine::Rigidbody* body = rb.get();
  engine::Vec3 now = transform()->position();
  if (body && !body->isKinematic) {
    engine::Vec3 m = now - previousPosition;
    float sq = m.sqrMagnitude();
    if (sq > sqrMinimumExtent && sq > 0) {
      float len = std::sqrt(sq);
      if (engine::Physics::Raycast(previousPosition, m / len, hit, len, layerMask,
                                   engine::QueryTriggerInteraction::Ignore)) {
        now = hit.point - (m / len) * partialExtent;
        transform()->set_position(now);
      }
    }
  }
  // Storing the corrected position starts the next ray on the near side of the obstacle.
  previousPosition = now;
}
