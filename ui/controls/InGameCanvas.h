#pragma once
// The controls while the stickman flies free: the rotate buttons, the
// in-play restart, one button per device (parachute, jetpack, hook with its
// rope reel), the ungrab and shoot-mode buttons, the stiffness slider, the
// stunt buttons, and the red damage overlay. The stickman pulls the rotate
// and hook input from it every frame while it is a ragdoll.
#include <map>
#include <string>
#include <vector>

#include "character/seams/IInGameCanvas.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/controls/UIButton.h"

class ISpecialEquipmentHolder;

class InGameCanvas : public engine::Component, public IInGameCanvas {
 public:
  static inline InGameCanvas* instance = nullptr;
  static constexpr const char* JointParamsKey = "jointParamsValue";
  static constexpr int DefaultJointParams = 6;
  static constexpr int MaxJointParams = 6;
  static constexpr float HookRefireDelay = 0.1f;

  engine::Ref<engine::Image> bloodOverlayImage;
  engine::Ref<UIButton> rotateRightButton, rotateLeftButton;
  engine::Ref<UIButton> hookButton;
  engine::Ref<engine::Object> restartButtonGO;
  engine::Ref<engine::Object> activateHookButton, activateShootModeButton, activateParachuteButton,
      activateJetpackButton;
  engine::Ref<engine::Object> currentSpecialEquipmentActivateButton;
  engine::Ref<engine::Object> grabButton;
  engine::Ref<UIButton> hookShortenButton, hookStretchButton;
  engine::Ref<engine::Text> currentHookUsesCount, currentJetpackUsesCount, currentParachuteUsesCount;
  engine::Ref<engine::Slider> jointParamsStateSlider;
  std::vector<engine::Ref<engine::Object>> inGameStuntButtons;
  float lastUngrabTime = -1e9f;
  float bloodScreenAmount = 0;
  float bloodDecreaseSpeed = 0.5f;
  float maxBloodAlpha = 0.4f;

  void Awake() override;
  // Publishes the canvas and takes the stickman's calls; the hub calls it
  // before the canvas first shows.
  void SetInstance();
  // Undoes SetInstance; also called by the hub, as a canvas that never
  // showed is destroyed without OnDestroy.
  void Release();
  void OnDestroy() override;
  void Update() override;
  // One frame of the damage overlay's decay on scaled time.
  void StepBloodScreen();

  void OnActivate(bool activate);
  void UpdateStuntsValues();
  void UpdateShootButton();
  void HideAllSpecialEquipmentButton();
  void DoUpdate(SController* controller);
  void ActivateParachute(bool activate);
  void Ungrab();
  void Restart();
  void ShowRestartButton(bool show);
  void EnterShootMode(bool);
  void ActivateShootModeButton(bool activate);
  void JointParamsStateSlider(float value);
  void TestActivateStunt(const std::string& stuntName);
  void UpdateMoneyText() {}
  // Whether stunt button i got a stunt at the last UpdateStuntsValues.
  bool StuntButtonHoldsStunt(size_t i) const { return i < stuntHeld_.size() && stuntHeld_[i]; }

  // IInGameCanvas
  void ShowUngrabButton(bool show) override;
  bool IsUngrabButtonActive() const override { return ungrabShown_; }
  void UpdateTorqueButtons(SController* controller) override { DoUpdate(controller); }
  void AddBloodScreen(float amount) override;
  void SetWorldHealthBar(const SController* owner, float fill) override;
  void ShowWorldHealthBar(const SController* owner, bool show) override;
  void UpdateUsesCount() override;
  void ActivateHook(bool activate) override;
  void ActivateJetpack(bool activate) override;

  static void Describe(engine::Fields<InGameCanvas> f);

 private:
  static ISpecialEquipmentHolder* PlayerEquipment();
  void WireButtons();
  void Fade(engine::Object* o, bool visible);
  void Fade(engine::Component* c, bool visible);
  bool StiffnessEnabled() const;
  bool registered_ = false;
  bool ungrabShown_ = false;
  std::vector<bool> stuntHeld_;
};
