#pragma once
// Copies a hinge joint's settings out of a live joint and builds a new joint
// from them, so a rope or a rider's joint can be taken down and put back.
#include "core/util/HingeJointSettings.h"

namespace engine {
class HingeJoint;
class Rigidbody;
}  // namespace engine

class HingeJointUtils {
 public:
  // Every field, the read-only ones (angle, forces, velocity) included.
  static HingeJointSettings GetSettings(const engine::HingeJoint* hj);
  // A new hinge on the object of `target` with the writable settings applied;
  // null (with a log line) when there is no target.
  static engine::HingeJoint* GetJoint(engine::Rigidbody* target, const HingeJointSettings& settings);
  // The same from an authored asset (it has no connected body).
  static engine::HingeJoint* GetJoint(engine::Rigidbody* target, const HingeJointSettingsHolder& holder);
  static HingeJointSettings FromHolder(const HingeJointSettingsHolder& holder);
};
