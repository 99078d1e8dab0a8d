#pragma once
// The run button: starts at full charge and swings down and back while held;
// its colour and size follow the charge. A release within 0.1 s of real
// time after the press is ignored, so a tap cannot launch a run at once.
#include <numbers>

#include "engine/Math.h"
#include "engine/render/AnimationCurve.h"
#include "ui/controls/ChargeButton.h"

class RunStartButton : public ChargeButton {
 public:
  enum class RunStartButtonState : int32_t { none = 0, active = 1, end = 2 };
  RunStartButtonState runStartButtonState = RunStartButtonState::none;
  engine::Vec3 startSizeDelta;
  engine::AnimationCurve sizeCurve = engine::AnimationCurve::Linear(0, 1, 1, 1);
  engine::Gradient colorGradient;
  float startRunRealTime = 0;

  static constexpr float ReleaseGuard = 0.1f;

  void Awake() override;
  void Initialize() override;
  ChargeState chargeState() const override { return static_cast<ChargeState>(runStartButtonState); }
  void setChargeState(ChargeState s) override { runStartButtonState = static_cast<RunStartButtonState>(s); }

  static void Describe(engine::Fields<RunStartButton> f);

 protected:
  float InitialRawProgress() const override { return std::numbers::pi_v<float> / 2; }
  void Press() override;
  void Release(float progress) override;
  void OnCharging(float progress) override;

 private:
  void ApplyLook(float progress);
  bool sizeTaken_ = false;
};
