/*
 * Draws one level entry and answers its clicks. A click goes to MenuLevelsCanvas, which this
 * button also asks for its level info, while the state, tags, price and record are pushed in
 * through the setters. UpdateButtonState redraws from the stored lock state, and SetTags must run
 * before PlayNotFitedTagsAnimation, which walks the list it saved.
 */
#include "ui/menu/LevelButton.h"

#include <algorithm>

#include "core/assets/SO_LevelInfo.h"
#include "core/uifx/UIUtils.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "levels/game/GameData.h"
#include "ui/menu/MenuLevelsCanvas.h"

TUMBLER_COMPONENT(LevelButton);

void LevelButton::Describe(engine::Fields<LevelButton> f) {
  f("_buttonLevelState", &LevelButton::_buttonLevelState)("lockGroup", &LevelButton::lockGroup)(
      "completedGroup", &LevelButton::completedGroup)("levelPrice", &LevelButton::levelPrice)(
      "levelName", &LevelButton::levelName)("levelIcon", &LevelButton::levelIcon)(
      "unlockedColor", &LevelButton::unlockedColor)("lockedColor", &LevelButton::lockedColor)(
      "difficultyImages", &LevelButton::difficultyImages)("difficultyColors", &LevelButton::difficultyColors)(
      "minDifficultyLevel", &LevelButton::minDifficultyLevel)("maxDifficultyLevel", &LevelButton::maxDifficultyLevel)(
      "speedrunTime", &LevelButton::speedrunTime)("speedrunIcon", &LevelButton::speedrunIcon)(
      "levelTagIcons", &LevelButton::levelTagIcons)("tagsAnchoredPositions", &LevelButton::tagsAnchoredPositions);
}

void LevelButton::Awake() {
  if (auto* b = GetComponent<engine::Button>()) {
    engine::Ref<LevelButton> self(this);
    b->onClick.AddListener([self] {
      if (auto* lb = self.get()) lb->HandleClick();
    });
  }
}

void LevelButton::Pulse(engine::Transform* target) {
  if (!target) return;
  auto* u = UIUtils::instance();
  if (!u) return;
  engine::TweenSettings s;
  s.property = engine::TweenProperty::LocalScale;
  // The end scale is taken from the current one, 1 giving 1.075, and two ping-pong loops of 0.06 s
  // carry it out and back.
  s.endValue = target->localScale() * 1.075f;
  s.ease = engine::Ease::OutQuad;
  s.independentUpdate = true;
  s.loops = 2;
  s.loopType = engine::LoopType::PingPong;
  u->StartAnimation(target, 0.06f, s);
}

void LevelButton::UpdateButtonState() {
  MenuLevelsCanvas* menu = MenuLevelsCanvas::instance;
  // With no menu or no info, the name, icon and difficulty keep what they had, but the lock state
  // below is still applied.
  SO_LevelInfo* info = menu ? menu->GetInfo(this) : nullptr;
  if (info) {
    if (auto* t = levelName.get()) t->text = GameData::GetLevelName(info);
    if (auto* i = levelIcon.get()) i->sprite = info->levelIcon;
    SetDifficulty(info->difficutly);
  }
  const LevelState s = _buttonLevelState;
  if (auto* i = speedrunIcon.get()) i->gameObject()->SetActive(s != LevelState::Locked);
  if (auto* o = lockGroup.get()) o->SetActive(s == LevelState::Locked);
  if (auto* o = completedGroup.get()) o->SetActive(s == LevelState::Passed);
  if (s == LevelState::Locked) {
    // A locked tutorial level shows no price; without info the level counts as an ordinary one.
    const bool tutorial = info && info->levelType == LevelType::tutorial;
    if (auto* p = levelPrice.get()) {
      p->gameObject()->SetActive(!tutorial);
      if (info) p->text = GameData::GetFormatedMoneyText(info->price());
    }
    if (auto* i = levelIcon.get()) i->color = lockedColor;
  } else if (auto* i = levelIcon.get()) {
    i->color = unlockedColor;
  }
}

void LevelButton::SetDifficulty(int d) {
  d = std::clamp(d, minDifficultyLevel, maxDifficultyLevel);
  if (difficultyColors.empty()) return;
  // One colour is shared by the lit pips, and entry 0 is for the unlit ones. With four colours and
  // d = 1, lit is 2: images 0 and 1 take colour 2 and image 2 takes colour 0. The min keeps a
  // short colour list in range.
  const size_t lit = std::min(static_cast<size_t>(d + 1), difficultyColors.size() - 1);
  for (size_t i = 0; i < difficultyImages.size(); ++i)
    if (auto* img = difficultyImages[i].get())
      img->color = static_cast<int>(i) <= d ? difficultyColors[lit] : difficultyColors[0];
}

// Places are handed out in the order of levelTagIcons, not of levelTags. With icons A, B, A, C and
// tags C, A, the first A takes place 0, B and the second A are hidden, and C takes place 1. An
// icon is also hidden when the places run out.
void LevelButton::SetTags(const std::vector<LevelTag>* notFitedTags, const std::vector<LevelTag>& levelTags) {
  tags = levelTags;
  size_t k = 0;
  std::vector<LevelTag> placed;
  for (LevelTagIcon& icon : levelTagIcons) {
    engine::RectTransform* rt = icon.iconRect.get();
    if (!rt) continue;
    const bool wanted = std::find(levelTags.begin(), levelTags.end(), icon.tag) != levelTags.end();
    // Only the first icon of a tag; the shown ones take the tag places in order.
    const bool first = std::find(placed.begin(), placed.end(), icon.tag) == placed.end();
    if (!wanted || !first || k >= tagsAnchoredPositions.size()) {
      rt->gameObject()->SetActive(false);
      continue;
    }
    placed.push_back(icon.tag);
    rt->gameObject()->SetActive(true);
    rt->set_anchoredPosition(tagsAnchoredPositions[k++]);
    if (engine::Object* tick = icon.tick.get()) {
      const bool unfit = notFitedTags &&
                         std::find(notFitedTags->begin(), notFitedTags->end(), icon.tag) != notFitedTags->end();
      tick->SetActive(!unfit);
    }
  }
}

void LevelButton::RefreshWithData(const LevelData& data) {
  // A negative best time stands for no record and gives the placeholder; zero is formatted as a
  // time.
  if (auto* t = speedrunTime.get()) t->text = data.bestTime < 0 ? "==/==" : MFormat::SecondsSpeedrun(data.bestTime);
}

void LevelButton::HandleClick() {
  if (MenuLevelsCanvas* menu = MenuLevelsCanvas::instance) menu->HandleLevelButtonClick(this);
}

void LevelButton::PlayClickAnimation() { Pulse(transform()); }

void LevelButton::PlayNoMoneyAnimation() {
  if (auto* p = levelPrice.get()) Pulse(p->transform());
}

void LevelButton::PlayNotFitedTagsAnimation(const std::vector<LevelTag>& notFitedTags) {
  for (LevelTag tag : tags) {
    if (tag == LevelTag::NO_WEAPON) continue;
    if (std::find(notFitedTags.begin(), notFitedTags.end(), tag) == notFitedTags.end()) continue;
    LevelTagIcon* icon = GetTagIcon(tag);
    if (!icon || !icon->iconRect) continue;
    engine::Transform* t = icon->iconRect->transform();
    engine::Tweens::Kill(t);
    const engine::Vec3 base = t->localScale();
    engine::Ref<engine::Transform> ref(t);
    // Grows to 1.3 times the base in 0.1 s, then the completion handler starts the way back to the
    // saved base. The Ref lets it skip a transform destroyed in between.
    engine::Tweens::Scale(t, base * 1.3f, 0.1f)->SetUpdate(true).OnComplete([ref, base] {
      if (auto* tt = ref.get()) engine::Tweens::Scale(tt, base, 0.1f)->SetUpdate(true);
    });
  }
}

// The result points into levelTagIcons, so it must not be kept across a change to that vector's
// size.
LevelTagIcon* LevelButton::GetTagIcon(LevelTag levelTag) {
  for (LevelTagIcon& icon : levelTagIcons)
    if (icon.tag == levelTag) return &icon;
  return nullptr;
}

void LevelButton::AppearAnimation() {
  // The current scale becomes the end size, so the button must be at its full size when this is
  // called.
  if (auto* u = UIUtils::instance())
    u->StartDefaultAppearAnimation(transform(), {0, 0, 0}, transform()->localScale(), 0.2f);
}

void LevelButton::SetPrice(const std::string& price) {
  if (auto* p = levelPrice.get()) p->text = price;
}
