#pragma once
// A red line from the weapon along its aim to the first thing it meets.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class LineRenderer;
}

class LaserSight : public engine::Component {
 public:
  int layerMask = ~0;
  engine::Ref<engine::LineRenderer> line;
  float maxDistance = 50;
  engine::Ref<engine::Transform> t;
  engine::RaycastHit hit;

  void Update() override;
  static void Describe(engine::Fields<LaserSight> f) {
    f("layerMask", &LaserSight::layerMask)("line", &LaserSight::line)("maxDistance", &LaserSight::maxDistance)(
        "t", &LaserSight::t);
  }
};
