#pragma once
// Base of the transitions a hanging player climbs through: when the player's
// hand grabs the edge or ladder and holds it for a while, the ragdoll blends
// into the animation and the level moves on to the target stage. An in-game
// restart cancels a pending hold.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

struct GrabLimb;
namespace engine {
class Rigidbody;
class Transform;
}  // namespace engine
class GrabListener;
class OnInGameRestartEvent;
class SController;
class StageController;

class HangClimbTransition : public engine::Component {
 public:
  // Scaled seconds the hand must hold before the climb.
  static constexpr float HoldTime = 1.5f;

  engine::Ref<GrabListener> grabTrigger;
  engine::RoutineHandle delayHandle;

  virtual void PlayTransition(SController* controller) = 0;
  virtual void InitializeTargetStage();
  void OnInGameRestartEvent(const ::OnInGameRestartEvent& e);

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<HangClimbTransition> f);

 protected:
  virtual StageController* target() const = 0;
  virtual void OnGrabEvent(GrabLimb* limb, engine::Rigidbody* body) = 0;
  virtual void OnUngrabEvent(GrabLimb*) {}
  virtual void OnRestart() {}
  // There is a player, `limb` is one of its hands and the target is free.
  bool GrabIsPlayers(const GrabLimb* limb) const;
  // After the hold time: still held and not cancelled, then PlayTransition.
  void BeginHoldCheck();
  void StopHoldCheck();
  // The hang-to-run climb at `anchor`, turned by `rotation`, for the stand
  // and jump kinds: the clip's event enters the target.
  void PlayHangToRun(SController* controller, const engine::Transform* anchor, const engine::Quat& rotation);

 private:
  engine::Ref<GrabListener> subscribed_;
  int grabHandler_ = 0, ungrabHandler_ = 0;
};
