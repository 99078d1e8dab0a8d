#pragma once
// The panel shown at each stage entry before the player's first start input:
// the four shop buttons, the device chooser (a toggle that unfolds one button
// per device) and the two auto-grab toggles. It stores the chosen device and
// the auto-grab switch, and shows which devices are owned and how many uses
// the level allows.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"
#include "engine/ui/Text.h"

// One chooser button.
struct SpecialEquipmentInGameButton {
  engine::Ref<engine::Object> buttonRoot;
  engine::Ref<engine::Object> selectedButtonGroup;
  engine::Ref<engine::Object> lockGroup;
  engine::Ref<engine::Text> usesCount;  // may be absent
  std::string equipmentName;
  static void Describe(engine::Fields<SpecialEquipmentInGameButton> f);
};

class BeforeGameCanvas : public engine::Component {
 public:
  static inline BeforeGameCanvas* instance = nullptr;
  static constexpr const char* AutoGrabKey = "autoGrab";
  static constexpr float UnfoldStep = 0.05f;

  std::vector<SpecialEquipmentInGameButton> buttons;
  // The button of the stored choice; null when no button carries it.
  const SpecialEquipmentInGameButton* choosedButton = nullptr;
  engine::Ref<engine::Text> chosedButtonUsesAmountText;
  engine::Ref<engine::Object> chooseSpecialClickButton;
  engine::Ref<engine::Object> weaponMenuButton, outfitMenuButton, stuntMenuButton, specialEquipmentButton;
  engine::Ref<engine::Object> autoGrabButton, autoGrabTick;
  engine::Ref<engine::Object> inGameAutoGrabButton, inGameAutoGrabTick;
  bool chooseSpecialIsActive = false;
  // Set by the tutorial set-up: toggles it switched off stay off when the
  // panel shows again at the next stage entry.
  bool chooserSwitchedOff = false, autoGrabSwitchedOff = false;

  void SetInstance();
  void Awake() override;
  void OnDestroy() override;

  void ShowInGame(bool showShopsMenus);
  void OnHide();
  void UpdateSpecialEquipmentIcon();
  void ChooseSpecialClick();
  void ChooseClick(const std::string& _equipmentName) { ChooseClick(_equipmentName, true); }
  void ChooseClick(const std::string& _equipmentName, bool playAnimation);
  void AutoGrabButtonClick();
  void InGameAutoGrabButtonClick();
  SpecialEquipmentInGameButton* GetButtons(const std::string& _equipmentName);

  static void Describe(engine::Fields<BeforeGameCanvas> f);

 private:
  static bool Owned(const std::string& equipmentName);
  static bool AutoGrabOn();
  void WireButtons();
  // Switches auto-grab and tells the player's controller at once; returns
  // whether it was on before.
  bool ToggleAutoGrab(engine::Object* tick, engine::Object* toggle);
  void Unfold(bool unfold);
  engine::RoutineHandle fold_;
  bool wired_ = false;
};
