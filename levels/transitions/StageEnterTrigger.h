#pragma once
// Base of the entries that catch the flying ragdoll in a trigger volume: when
// the player's torso enters and the check after a short wait passes, the
// ragdoll blends into the standing animation at the anchor and the level
// moves on to the target stage. The kinds differ in their target, waits and
// checks.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace engine {
class Collider;
class Transform;
}  // namespace engine
class ColliderTrigger;
class SController;
class StageController;

class StageEnterTrigger : public engine::Component {
 public:
  engine::Ref<ColliderTrigger> trigger;
  engine::Ref<engine::Transform> animationAnchorPoint;
  bool isLerping = false;

  void OnTriggerEnterEvent(engine::Collider* c, ColliderTrigger* source);
  void PlayTransition(SController* controller);
  virtual void InitializeTargetStage();
  // True while the check after the torso entered is pending.
  bool isWaiting() const { return pendingCheck_.running(); }

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<StageEnterTrigger> f);

 protected:
  virtual StageController* target() const = 0;
  // Scaled seconds between the torso entering and the check, and of the blend.
  virtual float checkDelay() const = 0;
  virtual float lerpTime() const = 0;
  // The kind's own test when the wait is over.
  virtual bool CheckPlayer(SController* controller) const = 0;
  // Whether the target may be entered now; tested on entry and again after the wait.
  virtual bool TargetIsFree() const;

 private:
  void CheckAndPlay();
  void OnLerpCompleted(SController* controller);
  engine::Ref<ColliderTrigger> subscribed_;
  int enterHandler_ = 0;
  engine::RoutineHandle pendingCheck_;
};
