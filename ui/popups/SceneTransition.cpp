/*
 * Fades a full-screen picture in or out as a coroutine and tracks which fade is the current one.
 * Activate stops the running fade, raises `generation_` and starts Fade, which drives the alpha
 * through SetAlpha, switches input blocking and then calls the completion. Fade compares its own
 * copy of `generation_` afterwards, because the completion may itself start another fade.
 */
#include "ui/popups/SceneTransition.h"

#include "core/routines/CoroutineUtils.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(SceneTransition);

void SceneTransition::Describe(engine::Fields<SceneTransition> f) {
  f("lerpGroup1", &SceneTransition::lerpGroup1)("raycastTarget", &SceneTransition::raycastTarget)(
      "transitionDuration", &SceneTransition::transitionDuration);
}

void SceneTransition::Initialize() { instance_ = this; }

void SceneTransition::OnDestroy() {
  // A later instance may have taken the pointer over, and then it stays.
  if (instance_ == this) instance_ = nullptr;
}

engine::Object* SceneTransition::faderObject() const {
  return lerpGroup1 ? lerpGroup1->gameObject() : gameObject();
}

void SceneTransition::SetAlpha(float a) {
  if (auto* g = lerpGroup1.get()) g->alpha = a;
}

bool SceneTransition::isCovering() const {
  const engine::Object* o = faderObject();
  return o && o->activeInHierarchy() && lerpGroup1 && lerpGroup1->alpha >= 1 && raycastTarget &&
         raycastTarget->raycastTarget;
}

void SceneTransition::Activate(bool activate, std::function<void()> onComplete) {
  if (fade_.running()) StopCoroutine(fade_);
  fade_ = {};
  // Raised before Fade starts, so that its copy names the new fade. If fade 1's completion calls
  // Activate, the counter becomes 2 and fade 1 neither asks for the interstitial nor clears fade
  // 2's handle.
  ++generation_;
  // The routine lives on this object, which stays active; only the fader picture switches.
  if (engine::Object* o = faderObject()) o->SetActive(true);
  fade_ = StartCoroutine(Fade(activate, std::move(onComplete)));
}

engine::Routine SceneTransition::Fade(bool activate, std::function<void()> onComplete) {
  const uint64_t mine = generation_;
  const float duration = transitionDuration;
  if (activate) {
    // Blocking starts before the picture is opaque and ends after it has cleared.
    if (auto* r = raycastTarget.get()) r->raycastTarget = true;
    co_await CoroutineUtils::Lerp01(duration, true, [this](float t) { SetAlpha(t); }, nullptr);
    if (onComplete) onComplete();
  } else {
    co_await CoroutineUtils::Lerp01(duration, true, [this](float t) { SetAlpha(1 - t); }, nullptr);
    if (auto* r = raycastTarget.get()) r->raycastTarget = false;
    if (engine::Object* o = faderObject(); o && o != gameObject()) o->SetActive(false);
    if (onComplete) onComplete();
    if (generation_ == mine) {
      if (showInterstitial) {
        showInterstitial(InterstitialPlacement);
      } else {
        Log::Info(std::string("SceneTransition: interstitial asked for \"") + InterstitialPlacement + "\"");
      }
    }
  }
  if (generation_ == mine) fade_ = {};
}
