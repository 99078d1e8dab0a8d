/*
 * Holds the widgets of a level entry together with its lock state. The state setter redraws at
 * once, while a direct write to _buttonLevelState shows only after UpdateButtonState. Widget
 * references that are not set are skipped by the drawing code.
 */
#pragma once
// One level of the level menu: lock, passed mark, price, name, icon,
// difficulty pips, best time and the tag icons with their ticks.
#include <vector>

#include "core/assets/LevelTag.h"
#include "core/save/LevelData.h"
#include "core/save/LevelState.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/menu/LevelTagIcon.h"

class LevelButton : public engine::Component {
 public:
  LevelState _buttonLevelState = LevelState::Locked;
  engine::Ref<engine::Object> lockGroup;
  engine::Ref<engine::Object> completedGroup;
  engine::Ref<engine::Text> levelPrice;
  engine::Ref<engine::Text> levelName;
  engine::Ref<engine::Image> levelIcon;
  engine::Color unlockedColor = engine::Color::white();
  engine::Color lockedColor{0.45f, 0.45f, 0.45f, 1};
  std::vector<engine::Ref<engine::Image>> difficultyImages;
  // Entry 0 is the unlit colour; an empty list leaves the images as they are.
  std::vector<engine::Color> difficultyColors;
  // Bounds for SetDifficulty; the minimum must not exceed the maximum, as std::clamp requires.
  int minDifficultyLevel = 0;
  int maxDifficultyLevel = 2;
  engine::Ref<engine::Text> speedrunTime;
  engine::Ref<engine::Image> speedrunIcon;
  std::vector<LevelTagIcon> levelTagIcons;
  // Its length caps how many tag icons can be shown at once.
  std::vector<engine::Vec2> tagsAnchoredPositions;
  // Copied by SetTags and read by PlayNotFitedTagsAnimation; not part of Describe.
  std::vector<LevelTag> tags;

  LevelState buttonLevelState() const { return _buttonLevelState; }
  void set_buttonLevelState(LevelState s) {
    _buttonLevelState = s;
    UpdateButtonState();
  }

  void Awake() override;
  void UpdateButtonState();
  void SetDifficulty(int d);
  // notFitedTags may be null, which ticks the shown icons; levelTags is copied.
  void SetTags(const std::vector<LevelTag>* notFitedTags, const std::vector<LevelTag>& levelTags);
  void RefreshWithData(const LevelData& data);
  void HandleClick();
  void PlayClickAnimation();
  void PlayNoMoneyAnimation();
  void PlayNotFitedTagsAnimation(const std::vector<LevelTag>& notFitedTags);
  LevelTagIcon* GetTagIcon(LevelTag levelTag);
  void AppearAnimation();
  void SetPrice(const std::string& price);

  // The small press pulse of a transform, refused while it animates.
  static void Pulse(engine::Transform* target);

  static void Describe(engine::Fields<LevelButton> f);
};
