#pragma once
// The drawbridge level: the bridge's motor stops once it has turned past bridgeMinAnge.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

class Level21Helper : public engine::Component {
 public:
  engine::Ref<engine::Rigidbody> bridgeRb;
  engine::Ref<engine::Transform> bridgeT;
  engine::Ref<engine::HingeJoint> bridgeHj;
  float bridgeMinAnge = 90;  // degrees, 0..360

  void FixedUpdate() override;

  static void Describe(engine::Fields<Level21Helper> f) {
    f("bridgeRb", &Level21Helper::bridgeRb)("bridgeT", &Level21Helper::bridgeT)("bridgeHj", &Level21Helper::bridgeHj)(
        "bridgeMinAnge", &Level21Helper::bridgeMinAnge);
  }
};
