/*
 * Runs each fade as a coroutine, with one persistent fader object made on first request. The
 * routine switches the root on, gathers its graphics once, steps their alpha frame by frame, then
 * writes the exact end alpha and sets the root's final active state.
 */
#include "core/uifx/UIFader.h"

#include <algorithm>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"

TUMBLER_COMPONENT(UIFader);

UIFader* UIFader::instance() {
  if (UIFader* f = _instance.get()) return f;
  engine::Object* o = engine::Object::Create("UIFader");
  engine::Object::DontDestroyOnLoad(o);
  _instance = o->AddComponent<UIFader>();
  return _instance.get();
}

void UIFader::Fade(const FadeSettings& s) {
  if (!canFade) return;
  StartCoroutine(FadeRoutine(s));
}

// Takes the settings by value because the coroutine runs on after the caller's reference may have
// gone.
engine::Routine UIFader::FadeRoutine(FadeSettings s) {
  engine::Object* root = s.fadeGroupRoot.get();
  if (!root) co_return;
  root->SetActive(true);
  float t = 0;
  // A zero time goes straight to the end.
  float rate = s.fadeTime > 0 ? 1.0f / s.fadeTime : 0.0f;
  std::vector<engine::Ref<engine::Graphic>> renderers;
  for (engine::Graphic* g : root->GetComponentsInChildren<engine::Graphic>(false)) {
    bool excepted = std::any_of(s.fadeExceptions.begin(), s.fadeExceptions.end(),
                                [g](const engine::Ref<engine::Graphic>& e) { return e.get() == g; });
    if (!excepted) renderers.emplace_back(g);
  }
  while (rate > 0 && t < 1) {
    t += engine::Time::deltaTime() * rate;
    // Going from alpha 1 to 0, t = 0.25 gives 0.75; the clamp keeps a long last frame from
    // overshooting.
    float a = s.startAlpha + engine::Mathf::Clamp01(t) * (s.endAlpha - s.startAlpha);
    for (auto& r : renderers)
      if (auto* g = r.get()) g->SetAlpha(a);
    co_await engine::NextFrame();
  }
  for (auto& r : renderers)
    if (auto* g = r.get()) g->SetAlpha(s.endAlpha);
  if (auto* o = s.fadeGroupRoot.get()) o->SetActive(s.activateRoot);
}
