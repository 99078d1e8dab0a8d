#pragma once
// Keeps a fast limb from passing through thin level geometry: each step the
// move since the last step is ray-tested and a crossing is pulled back.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {
class Rigidbody;
}

class DontGoThroughThings : public engine::Component {
 public:
  int layerMask = -1;
  float skinWidth = 0.1f;
  float minimumExtent = 0;
  float partialExtent = 0;
  float sqrMinimumExtent = 0;
  engine::Vec3 previousPosition;
  engine::Ref<engine::Rigidbody> rb;
  engine::RaycastHit hit;

  void Start() override;
  void FixedUpdate() override;
  // Forget the path so far (after the limb was moved by code).
  void ResetPosition();

  static void Describe(engine::Fields<DontGoThroughThings> f) {
    f("layerMask", &DontGoThroughThings::layerMask)("skinWidth", &DontGoThroughThings::skinWidth);
  }

 private:
  void Measure();
  bool measured_ = false;
};
