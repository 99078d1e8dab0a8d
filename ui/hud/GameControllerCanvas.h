#pragma once
// The level HUD: lives, flags and enemies counters, money, level name, the
// player's health bar, the pause menu with its vibration switch, and the win
// and lose screens. Lives for the whole run as a child of the canvas hub.
#include <string>

#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "levels/game/Economy.h"
#include "ui/hud/UIHealthbar.h"
#include "ui/hud/UITextAutoFade.h"

class GameControllerCanvas : public engine::Component {
 public:
  static inline GameControllerCanvas* instance = nullptr;
  static constexpr const char* VibrateOnKey = "vibrateOn";
  static constexpr float EndScreenButtonDelay = 0.3f;
  static constexpr float EndScreenPulse = 0.1f;

  engine::Ref<engine::Text> lifesText, flagsText, enemiesText, moneyText, levelNameText;
  engine::Ref<engine::Text> speedrunTimeText, bestValueText, newBestText;
  engine::Ref<UIHealthbar> healthbar;
  engine::Ref<engine::RectTransform> textSpawnAnchor;
  engine::Ref<engine::Object> winGroup, loseGroup;
  engine::Ref<engine::Object> winGroupWindow;
  engine::Ref<engine::Text> winGroupMenuNotificationText;
  engine::Ref<engine::Object> winGroupMenuNotificatinoHolder;
  engine::Ref<engine::Text> winGroupRewardText, winGroupOfflineText;
  engine::Ref<engine::Object> winGroupRestartButton, winGroupMenuButton, winGroupRewardedButton;
  engine::Ref<engine::Transform> winGroupNextButton;
  engine::Ref<engine::Object> loseGroupWindow;
  engine::Ref<engine::Text> loseGroupMenuNotificationText, loseGroupRewardText;
  engine::Ref<engine::Object> loseGroupMenuNotificatinoHolder, loseGroupRestartButton, loseGroupMenuButton;
  engine::Ref<engine::Image> vibrationToggleButtonImage;
  engine::Ref<engine::Object> pauseGroup;
  engine::Ref<engine::Transform> continueButton, menuButton, pauseMenuBaseFrame;
  // The HUD's own buttons that have no field above.
  engine::Ref<engine::Object> pauseButton, pauseBackground;
  float pauseMenuOpenDelay = 0.8f;
  // Real time of the last change; far in the past, so the first press opens.
  float lastPauseMenuActionTime = -1e9f;
  bool multipliedReward = false;
  bool isGettingRewarded = false;

  void Awake() override;
  void OnDestroy() override;

  void SetLifesCount(int currentLifes, int totalLifes);
  void SetFlagsCount(int activatedFlags, int totalFlags);
  void SetEnemiesCount(int killedEnemies, int totalEnemies);
  void ShowFlagsCount(bool show);
  void ShowEnemisCount(bool show);
  void UpdateStats();
  void SetHealthPercent(float percent);
  void UpdateMoneyText();
  void ShowGameplayEndScreen();

  void Click_ActivatePauseMenu();
  // A change the player asked for: refused within pauseMenuOpenDelay of the last.
  void ActivatePauseMenu(bool activate, bool slowTime);
  // A close the game asks for (scene stopping, a level loading): always
  // closes and stops the slow motion, whatever the guard says.
  void ForceClosePauseMenu();
  bool pauseMenuOpen() const { return pauseOpen_; }
  void PauseBackgroundClick();
  void ContinueButtonClick();
  void MenuButtonClick();
  void RestartButtonClick();
  void ToggleEnableVibration();
  void RefreshVibrationButton();
  void Click_GoToLevelSelection();

  void WinMenuNext();
  void WinMenuRestart();
  void LoseMenuRestart();
  void WinMenuMenu();
  void LoseMenuMenu();
  void WinMenuRewarded();

  void ShowGameWinScreen();
  void ShowGameLoseScreen();
  // A floating text from the template "UI/FloatingText"; null when it is missing.
  UITextAutoFade* SpawnFadeText(const std::string& text, engine::Color color, int size);

  static void Describe(engine::Fields<GameControllerCanvas> f);

 private:
  void OpenOrClosePauseMenu(bool activate, bool slowTime);
  void HideEndScreens();
  void PressPulse(engine::Transform* t, float duration);
  // End-screen button: both screens off, click, pulse, then `then` (scaled
  // delay; 0 runs at once). A refused scene load brings the screen back.
  void LeaveEndScreen(engine::Object* button, float delay, bool (*then)(), bool win);
  void PayDoubledReward();
  void ShowBadge(engine::Object* holder, engine::Text* text);
  void WireButtons();

  bool pauseOpen_ = false;
  Economy::MoneyChangedEvent::Id moneyListener_ = 0;
  engine::TweenPtr leaveTween_;
};
