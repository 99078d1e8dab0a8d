#pragma once
// Brings the flying ragdoll back onto a run stage: when the player's torso
// enters the trigger and stays free for a moment, the ragdoll blends into
// the standing animation at the anchor and the level moves on to the stage.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class ColliderTrigger;
class RunStageController;
class SController;

class RunStageEnterTrigger : public engine::Component {
 public:
  // Scaled seconds between the torso entering and the transition.
  static constexpr float CheckDelay = 0.2f;
  // Scaled seconds of the ragdoll-to-animation blend.
  static constexpr float LerpTime = 0.3f;

  engine::Ref<RunStageController> targetStage;
  engine::Ref<ColliderTrigger> trigger;
  engine::Ref<engine::Transform> animationAnchorPoint;
  bool isLerping = false;

  void OnTriggerEnterEvent(engine::Collider* c, ColliderTrigger* source);
  void PlayTransition(SController* controller);
  void InitializeTargetStage();
  // True while the check after the torso entered is pending.
  bool isWaiting() const { return pendingCheck_.running(); }

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<RunStageEnterTrigger> f);

 private:
  void CheckAndPlay();
  void OnLerpCompleted(SController* controller);
  engine::Ref<ColliderTrigger> subscribed_;
  int enterHandler_ = 0;
  engine::RoutineHandle pendingCheck_;
};
