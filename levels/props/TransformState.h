#pragma once
// A transform's local pose, taken so a prop can be put back at a restart.
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {
class Transform;
}

class TransformState {
 public:
  engine::Vec3 localPosition;
  engine::Vec3 localScale;
  engine::Quat localRotation;

  TransformState() = default;
  explicit TransformState(const engine::Transform* t);
  // Writes position, rotation, then scale.
  void Apply(engine::Transform* t) const;

  static void Describe(engine::Fields<TransformState> f) {
    f("localPosition", &TransformState::localPosition)("localScale", &TransformState::localScale)(
        "localRotation", &TransformState::localRotation);
  }
};
