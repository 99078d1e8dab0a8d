#pragma once
// A transform's local pose; zero when there was no transform to copy.
#include "engine/Math.h"
#include "engine/Reflect.h"

namespace engine {
class Transform;
}

class TransformInfo {
 public:
  engine::Vec3 localPosition;
  engine::Vec3 localScale;
  engine::Quat localRotation{0, 0, 0, 0};

  TransformInfo() = default;
  explicit TransformInfo(const engine::Transform* copy);
  // Writes position, scale, then rotation.
  void Apply(engine::Transform* t) const;

  static void Describe(engine::Fields<TransformInfo> f) {
    f("localPosition", &TransformInfo::localPosition)("localScale", &TransformInfo::localScale)(
        "localRotation", &TransformInfo::localRotation);
  }
};
