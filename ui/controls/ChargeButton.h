#pragma once
// Base of the hold-to-charge buttons. While the button is held in its active
// state a phase advances on scaled game time and the progress swings
// between 0 and 1 along a sine; only the toolkit's click (press and release
// over the button) or Unpress hands the progress to the stage.
#include <numbers>

#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "ui/controls/UIButton.h"

class ChargeButton : public UIButton {
 public:
  // Shared values of every class's own state enum.
  enum class ChargeState : int32_t { none = 0, active = 1, end = 2 };

  float speed = 5;
  engine::Ref<engine::Image> progressImage;
  float rawProgress = -std::numbers::pi_v<float> / 2;

  void Awake() override;
  // Replaces the base's release polling.
  void Update() override;
  // A charge keeps its press until Unpress.
  void OnDisable() override {}

  virtual void Initialize();
  void OnDown(engine::PointerEventData* eventData);
  void OnUp(engine::PointerEventData* eventData);
  float GetProgress() const;

  virtual ChargeState chargeState() const = 0;
  virtual void setChargeState(ChargeState s) = 0;

 protected:
  // Starting phase given to Initialize.
  virtual float InitialRawProgress() const { return -std::numbers::pi_v<float> / 2; }
  virtual void OnCharging(float /*progress*/) {}
  // Called in state none; the default only turns the state active.
  virtual void Press() { setChargeState(ChargeState::active); }
  // Called in state active; the default only ends the charge.
  virtual void Release(float /*progress*/) { setChargeState(ChargeState::end); }
  // Hides the before-game panel on the first start input of a stage entry.
  static void HideBeforeGameGroup();

  static void DescribeCharge(engine::Fields<ChargeButton> f) {
    f("speed", &ChargeButton::speed)("progressImage", &ChargeButton::progressImage)("rawProgress",
                                                                                   &ChargeButton::rawProgress);
  }

 private:
  bool created_ = false;
};
