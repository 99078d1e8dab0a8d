/*
 * Runs the charge of the run button and draws it, with each progress value picking a colour and a
 * scale for the progress image. The scale works from the image size stored in Awake, and the press
 * time stored in Press decides whether a release counts.
 */
#include "ui/controls/RunStartButton.h"

#include <algorithm>

#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/ui/RectTransform.h"
#include "levels/seams/IStageControls.h"

TUMBLER_COMPONENT(RunStartButton);

void RunStartButton::Describe(engine::Fields<RunStartButton> f) {
  f("runStartButtonState", &RunStartButton::runStartButtonState)("sizeCurve", &RunStartButton::sizeCurve)(
      "colorGradient", &RunStartButton::colorGradient)("startRunRealTime", &RunStartButton::startRunRealTime);
  DescribeCharge(f);
}

void RunStartButton::Awake() {
  // The size the charge scales is the image's own, taken once before the
  // first Initialize.
  if (!sizeTaken_) {
    // Set even if no image is found, so a later Awake does not look again and the stored size
    // keeps its initial value.
    sizeTaken_ = true;
    if (auto* img = progressImage.get())
      if (auto* rt = img->GetComponent<engine::RectTransform>()) {
        auto s = rt->sizeDelta();
        startSizeDelta = {s.x, s.y, 0};
      }
  }
  ChargeButton::Awake();
}

void RunStartButton::Initialize() {
  ChargeButton::Initialize();
  ApplyLook(0);
}

void RunStartButton::Press() {
  HideBeforeGameGroup();
  setChargeState(ChargeState::active);
  startRunRealTime = engine::Time::realtimeSinceStartup();
}

void RunStartButton::Release(float progress) {
  // An early release returns with the charge still active. After a press at 10.0 s, a release at
  // 10.05 s is ignored and one at 10.2 s starts the run.
  if (engine::Time::realtimeSinceStartup() <= startRunRealTime + ReleaseGuard) return;
  setChargeState(ChargeState::end);
  IStageControls::current()->StartRunMotion(progress);
}

void RunStartButton::OnCharging(float progress) { ApplyLook(progress); }

void RunStartButton::ApplyLook(float progress) {
  auto* img = progressImage.get();
  if (!img) return;
  float t = std::clamp(progress, 0.0f, 1.0f);
  img->color = colorGradient.Evaluate(t);
  if (auto* rt = img->GetComponent<engine::RectTransform>()) {
    float k = sizeCurve.Evaluate(t);
    // Scaling the stored size, not the current one, keeps repeated calls from adding up: a width
    // of 200 at a curve value of 0.5 gives 100 every time.
    rt->set_sizeDelta({startSizeDelta.x * k, startSizeDelta.y * k});
  }
}
