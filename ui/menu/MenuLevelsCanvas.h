#pragma once
// The level menu: one tab per level group, a grid of level buttons per group,
// the money and a badge per group with the locked levels the money can buy.
// Open levels load behind the scene fader; locked ones are bought after their
// equipment needs are met. Serves the main menu and the pause menu; lives on
// the game object, its buttons made once for the run. When the scene gives
// it no menu, Init builds one from "UI/MenuLevelsCanvas".
#include <optional>
#include <string>
#include <vector>

#include "core/assets/LevelTag.h"
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "ui/menu/LevelButton.h"
#include "ui/menu/LevelsGroup.h"

class SO_LevelInfo;

enum class LevelsMenuEditMode { simple = 0, rewards = 1, names = 2 };

class MenuLevelsCanvas : public engine::Component, public IGameSystem {
 public:
  static inline MenuLevelsCanvas* instance = nullptr;
  static constexpr int LEVEL_BUTTONS_IN_COLUMN = 3;
  // Fixed texts, not localisation keys.
  static constexpr const char* PurchaseQuestion = "Unlock this level?";
  static constexpr const char* PurchaseYes = "YES";
  static constexpr const char* PurchaseNo = "NO";

  engine::Ref<engine::Object> menuRoot;
  engine::Ref<engine::Transform> appearAnimationRoot;
  engine::Ref<engine::Text> moneyText;
  std::vector<LevelsGroup> levels;
  int currentGroupID = 0;
  engine::Color groupEnabledColor{1, 0.76f, 0.03f, 1};
  engine::Color groupDisabledColor{0.55f, 0.6f, 0.68f, 1};
  std::vector<engine::Ref<engine::ScrollRect>> scrollRects;
  engine::Ref<LevelButton> buttonTemplate;
  // Closes the menu the way its opener does (the main menu or the pause menu).
  engine::Ref<engine::Button> closeButton;
  bool menuIsActive = false;
  bool isInitialized = false;
  float lastGroupChangeTime = -10;
  LevelsMenuEditMode editMode = LevelsMenuEditMode::simple;

  LevelsGroup* currentGroup() { return currentGroupIndex_ >= 0 ? &levels[currentGroupIndex_] : nullptr; }

  void Init() override;
  void OnDestroy() override;
  void SpawnButtons();
  void Activate(bool activate);
  void LoadData();
  // True when the group became (or already was) current.
  bool SetGroup(int id, bool isButtonClick);
  void SetGroup(int id) { SetGroup(id, true); }
  void HandleGroupChangeButton(int groupID) { SetGroup(groupID, true); }
  void ScrollLevelsGroup(int direction);
  void UpdateLevelButtons();
  void UpdateGroupsNotifications();
  void UpdateMoneyText();
  static std::optional<std::vector<LevelTag>> PlayerFitsTags(const std::vector<LevelTag>& levelTags);
  void HandleLevelButtonClick(LevelButton* button);
  void LoadLevel(const std::string& sceneName);
  SO_LevelInfo* GetInfo(const LevelButton* button) const;

  // Content height of a grid of `count` levels.
  static float GridHeight(const engine::GridLayoutGroup& grid, int count);

  static void Describe(engine::Fields<MenuLevelsCanvas> f);

 private:
  void BuildFromTemplate();
  void PlayErrorSound();
  void Buy(SO_LevelInfo* info);
  int currentGroupIndex_ = -1;
  uint64_t moneySubscription_ = 0;
};
