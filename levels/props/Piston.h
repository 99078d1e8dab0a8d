#pragma once
// A piston whose head slides out on a spring drive of its joint: out on use
// or on a hit to the head (not twice within extensionUseDelay), and back by
// itself autoReturnDelay seconds later, ignoring everything meanwhile.
#include <limits>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/SceneOperations.h"

namespace engine {
class Collider;
class ConfigurableJoint;
class Rigidbody;
class Transform;
}  // namespace engine

class Piston : public engine::Component {
 public:
  float startExtensionLength = 0;
  float targetExtensionLength = 3;
  float extensionForce = 750;
  float extensionSmooth = 100;
  float maxForce = std::numeric_limits<float>::max();
  // Scaled seconds between two extensions.
  float extensionUseDelay = 0.5f;
  bool activateOnCollision = true;
  bool autoReturnAfterExtension = true;
  float autoReturnDelay = 3;
  bool isAutoReturning = false;
  float lastExtendTime = std::numeric_limits<float>::lowest();
  bool isUsed = false;
  engine::Ref<engine::Rigidbody> pistonHead, pistonBase;
  engine::Ref<engine::ConfigurableJoint> pistonJoint;
  engine::Ref<engine::Collider> pistonHeadCollider, pistonRodCollider, pistonBaseCollider;
  engine::Ref<engine::Transform> pistonRodT, pistonBaseT, pistonHeadT;
  engine::Vec3 startPistonRodLocalScale{1, 1, 1};

  void Awake() override;
  void Update() override;
  void StartUse();
  void StopUse();
  bool IsUsed() const { return isUsed; }
  void OnPistonHeadCollision();
  void ExtendPiston(bool extend);

  static void Describe(engine::Fields<Piston> f);
  static void Operations(engine::SceneOperations<Piston> o) {
    o("StartUse", &Piston::StartUse)("StopUse", &Piston::StopUse)("OnPistonHeadCollision",
                                                                  &Piston::OnPistonHeadCollision)(
        "ExtendPiston", &Piston::ExtendPiston);
  }

 private:
  engine::RoutineHandle autoReturn_;
};
