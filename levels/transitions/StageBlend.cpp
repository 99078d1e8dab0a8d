/*
 * Passes the blend to the controller's SALerp. Without one, `done` runs inside this call, so
 * callers must finish their own set-up before calling, as both transition bases do.
 */
#include "levels/transitions/StageBlend.h"

#include "character/control/SController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SLerpSettings.h"
#include "core/util/Log.h"

void StageBlend::IntoAnimation(SController* controller, float seconds, std::function<void()> done) {
  SALerp* lerp = controller ? controller->lerpController.get() : nullptr;
  if (!lerp) {
    Log::Error("StageBlend: the player has no blend; going on at once");
    if (done) done();
    return;
  }
  SLerpSettings s;
  s.lerpTime = seconds;
  lerp->LerpPhysicsToAnimationIK(controller, std::move(done), s);
}
