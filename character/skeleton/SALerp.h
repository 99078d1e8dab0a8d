#pragma once
// Blends a stickman's ragdoll back into its animated pose over a fraction of
// a second, through a temporary animated skeleton that starts on the ragdoll
// and moves onto the live animation. Sits beside the player's SController.
#include <array>
#include <functional>
#include <vector>

#include "character/skeleton/SLerpSettings.h"
#include "character/skeleton/SUtils.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

class SController;
class SAController;

class SALerp : public engine::Component {
 public:
  engine::Ref<SController> target;
  engine::Ref<engine::Object> stickmanAnimationSkeletonTemplate;
  SLerpSettings defaultLerpSettings;
  engine::RoutineHandle lerpRoutine;
  std::function<void()> cachedLerpPhysicsToAnimationCallback;
  std::function<void()> cachedLerpAnimationToPhysicsCallback;  // carried, used by nothing

  void LerpPhysicsToAnimation(SController* c, std::function<void()> callback, SLerpSettings s = {});
  void LerpPhysicsToAnimationIK(SController* c, std::function<void()> callback, SLerpSettings s = {});
  // A copy of the target's animated skeleton with IK off on both.
  SAController* DuplicateAnimationController();

  bool isBlending() const { return lerpRoutine.running(); }
  // The temporary skeleton of the running blend, null when idle.
  SAController* temporarySkeleton() const { return temp_.get(); }

  void OnDisable() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<SALerp> f);

 private:
  void Begin(SController* c, std::function<void()> callback, const SLerpSettings& s, bool ik);
  SAController* MakeTemporary(bool hideGraphics);
  void DropTemporary();
  void Finish();
  engine::Routine PlainBlend(float lerpTime);
  engine::Routine IKBlend(float lerpTime);
  engine::Ref<SAController> temp_;
};
