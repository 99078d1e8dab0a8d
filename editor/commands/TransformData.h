#pragma once
// A transform's place captured at one moment, in world or local terms.
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Transform.h"

class TransformData {
 public:
  enum class Space : int32_t { Local = 0, Global = 1 };

  // Kept for reference, never applied.
  engine::Ref<engine::Transform> parent;
  engine::Vec3 position;
  engine::Quat rotation;
  engine::Vec3 scale{1, 1, 1};
  Space space = Space::Global;

  // Position and rotation in the captured space, then the local scale.
  void Apply(engine::Transform* t) const;
};

class TransformDataExt {
 public:
  static TransformData GetData(const engine::Transform* t, TransformData::Space space);
};
