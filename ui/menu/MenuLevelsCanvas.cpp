/*
 * Runs the level menu from opening to purchase or level load. Init wires the tabs, the close
 * button and the money event once and spawns the level buttons, storing each in info->button, the
 * link GetInfo follows back from a button to its level. Activate refreshes data, group, buttons
 * and money on each opening. A click on a level button leads to LoadLevel, which changes scene
 * behind the fader, or through equipment and money checks to a dialog whose yes answer calls Buy.
 * currentGroupIndex_ picks the group that UpdateLevelButtons redraws.
 */
#include "ui/menu/MenuLevelsCanvas.h"

#include <algorithm>
#include <cmath>

#include "core/app/Game.h"
#include "core/assets/LevelType.h"
#include "core/assets/SO_LevelInfo.h"
#include "core/camera/SlowmotionManager.h"
#include "core/effects/EffectsManager.h"
#include "core/routines/MCFuncExt.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Selectable.h"
#include "levels/game/Economy.h"
#include "levels/game/GameController.h"
#include "levels/game/GameData.h"
#include "levels/seams/ILevelScreens.h"
#include "ui/dialog/DialogWindow.h"

TUMBLER_COMPONENT(MenuLevelsCanvas);

void MenuLevelsCanvas::Describe(engine::Fields<MenuLevelsCanvas> f) {
  f("menuRoot", &MenuLevelsCanvas::menuRoot)("appearAnimationRoot", &MenuLevelsCanvas::appearAnimationRoot)(
      "moneyText", &MenuLevelsCanvas::moneyText)("levels", &MenuLevelsCanvas::levels)(
      "currentGroupID", &MenuLevelsCanvas::currentGroupID)("groupEnabledColor", &MenuLevelsCanvas::groupEnabledColor)(
      "groupDisabledColor", &MenuLevelsCanvas::groupDisabledColor)("scrollRects", &MenuLevelsCanvas::scrollRects)(
      "buttonTemplate", &MenuLevelsCanvas::buttonTemplate)("lastGroupChangeTime",
                                                            &MenuLevelsCanvas::lastGroupChangeTime)(
      "editMode", &MenuLevelsCanvas::editMode)("closeButton", &MenuLevelsCanvas::closeButton);
}

namespace {
// Plays on unscaled time, so slow motion or a paused clock does not hold it back. Without an
// effects manager it stays silent.
void Swoosh(float volume, float pitch) {
  SoundPlaySettings s;
  s.volume = volume;
  s.pitch = pitch;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  if (auto* fx = EffectsManager::instance()) fx->PlaySoundOnce("swoosh", s);
}
}  // namespace

// Instantiates the template under this object and takes over the references held by the
// MenuLevelsCanvas on the copy. On either failure the fields keep what they had. currentGroupID is
// not taken over, so this component's own starting group counts.
void MenuLevelsCanvas::BuildFromTemplate() {
  engine::Object* proto = engine::Resources::LoadTemplate("UI/MenuLevelsCanvas");
  if (!proto) {
    Log::Error("Level menu template 'UI/MenuLevelsCanvas' is missing");
    return;
  }
  engine::Object* copy = engine::Object::Instantiate(proto, transform());
  auto* parts = copy ? copy->GetComponent<MenuLevelsCanvas>() : nullptr;
  if (!parts) {
    Log::Error("Level menu template has no MenuLevelsCanvas parts");
    return;
  }
  menuRoot = parts->menuRoot;
  appearAnimationRoot = parts->appearAnimationRoot;
  moneyText = parts->moneyText;
  levels = parts->levels;
  groupEnabledColor = parts->groupEnabledColor;
  groupDisabledColor = parts->groupDisabledColor;
  scrollRects = parts->scrollRects;
  buttonTemplate = parts->buttonTemplate;
  closeButton = parts->closeButton;
  // The copy only carried the references.
  engine::Object::Destroy(parts);
}

// Does its work on the first call only; Activate calls it on every opening and relies on that,
// since a second pass would add listeners and buttons twice.
void MenuLevelsCanvas::Init() {
  if (isInitialized) return;
  isInitialized = true;
  instance = this;
  // Comes before the wiring below, because levels and closeButton may be filled by the template.
  if (!menuRoot) BuildFromTemplate();
  if (GameData* data = GameData::instance()) {
    // The list is rebuilt from the tabs in their order, leaving out tabs without a group asset.
    data->levels.clear();
    for (const LevelsGroup& g : levels)
      if (g.group) data->levels.push_back(g.group);
  }
  for (size_t i = 0; i < levels.size(); ++i) {
    engine::Transform* tab = levels[i].groupRoot.get();
    auto* b = tab ? tab->gameObject()->GetComponent<engine::Button>() : nullptr;
    if (!b) continue;
    engine::Ref<MenuLevelsCanvas> self(this);
    // The id is the position in levels, counting tabs that have no button or group, so it matches
    // the index SetGroup expects.
    const int id = static_cast<int>(i);
    // The listener holds a Ref and tests it on each click, so a click after this component is gone
    // does nothing.
    b->onClick.AddListener([self, id] {
      if (auto* m = self.get()) m->HandleGroupChangeButton(id);
    });
  }
  if (auto* b = closeButton.get()) b->onClick.AddListener([] {
      EffectsManager::PlayClickSound();
      ILevelScreens::current()->ActivateLevelsMenu(false);
    });
  engine::Ref<MenuLevelsCanvas> self(this);
  // Both values sent by the event are ignored; UpdateMoneyText reads the formatted amount afresh.
  moneySubscription_ = Economy::OnMoneyChanged.Add([self](int, int) {
    if (auto* m = self.get()) m->UpdateMoneyText();
  });
  SpawnButtons();
}

void MenuLevelsCanvas::OnDestroy() {
  // A zero handle means Init never subscribed, so there is nothing to remove.
  if (moneySubscription_) Economy::OnMoneyChanged.Remove(moneySubscription_);
  moneySubscription_ = 0;
  if (instance == this) instance = nullptr;
}

// Makes one copy of the template per level under its group's content root. Groups lacking an asset
// or a content root get no buttons, and the levels in them keep the button reference they had.
void MenuLevelsCanvas::SpawnButtons() {
  if (!buttonTemplate) {
    Log::Error("MenuLevelsCanvas: no level button template");
    return;
  }
  for (LevelsGroup& g : levels) {
    if (!g.group || !g.buttonsContentRootT) continue;
    for (SO_LevelInfo* info : g.group->levels) {
      engine::Object* o = engine::Object::Instantiate(buttonTemplate->gameObject(), g.buttonsContentRootT->transform());
      auto* button = o ? o->GetComponent<LevelButton>() : nullptr;
      if (!button) continue;
      o->name = info->levelID();
      // GetInfo, LoadData and UpdateLevelButtons all find the button through this reference; a
      // level left without it is skipped when drawing.
      info->button = engine::Ref<engine::Component>(button);
    }
  }
}

// Searches all groups by pointer identity, not by name. Gives null for a null button or one that
// belongs to no level here, and the click handler then ignores the click.
SO_LevelInfo* MenuLevelsCanvas::GetInfo(const LevelButton* button) const {
  if (!button) return nullptr;
  for (const LevelsGroup& g : levels) {
    if (!g.group) continue;
    for (SO_LevelInfo* info : g.group->levels)
      if (info->button.get() == button) return info;
  }
  return nullptr;
}

void MenuLevelsCanvas::Activate(bool activate) {
  menuIsActive = activate;
  UIAlpha::Lerp(menuRoot.get(), activate, 0.3f, true);
  Init();
  Log::Info(std::string("MenuLevels Activate ") + (activate ? "True" : "False"));
  if (activate) {
    // LoadData goes first because it may unlock a level, and the drawing steps after it read that
    // state.
    LoadData();
    SetGroup(currentGroupID, false);
    // SetGroup returns early when the group is already current, as on a second opening, and then
    // redraws no button. This call covers that case.
    UpdateLevelButtons();
    UpdateMoneyText();
    for (auto& sr : scrollRects) {
      engine::ScrollRect* r = sr.get();
      if (!r) continue;
      // Scrolling is off for 0.6 s of real time, longer than the 0.2 s appear animation started
      // below. The Ref covers a scroll rect destroyed during the wait.
      r->set_enabled(false);
      engine::Ref<engine::ScrollRect> ref(r);
      MCFuncExt::WaitRealtime(
          this,
          [ref] {
            if (auto* rr = ref.get()) rr->set_enabled(true);
          },
          0.6f);
    }
  }
  if (auto* u = UIUtils::instance(); u && appearAnimationRoot) {
    engine::Transform* t = appearAnimationRoot.get();
    engine::Tweens::Kill(t);
    // Animations still running on this root are removed first, so a quick open and close does not
    // leave two of them driving the same transform.
    u->animations.erase(std::remove_if(u->animations.begin(), u->animations.end(),
                                       [t](const auto& a) { return a->target.get() == t; }),
                        u->animations.end());
    if (activate) u->StartDefaultAppearAnimation(t, {0, 0, 0}, {1, 1, 1}, 0.2f);
    else u->StartDefaultAppearAnimation(t, {1, 1, 1}, {0, 0, 0}, 0.2f);
  }
  if (activate) Swoosh(0.2f, 0.6f);
  else Swoosh(0.1f, 1);
}

// Unlocks the opening tutorial level if it is still locked, then hands every spawned button its
// level's tags.
void MenuLevelsCanvas::LoadData() {
  for (LevelsGroup& g : levels) {
    if (!g.group || g.group->levels.empty()) continue;
    SO_LevelInfo* first = g.group->levels.front();
    if (first->levelType != LevelType::tutorial) continue;
    LevelData& d = LevelManager::GetData(first->levelID());
    if (d.state() == LevelState::Locked) d.Unlock();
    // Only the first group that starts with a tutorial level is treated this way; later ones are
    // left alone.
    break;
  }
  for (LevelsGroup& g : levels) {
    if (!g.group) continue;
    for (SO_LevelInfo* info : g.group->levels)
      if (auto* b = dynamic_cast<LevelButton*>(info->button.get())) b->tags = info->levelTagsAsList();
  }
}

// Switches tabs and redraws the new group. An id outside the list, or a click that comes too soon,
// returns false and changes nothing. Calls with isButtonClick false skip both the click sound and
// the waiting time.
bool MenuLevelsCanvas::SetGroup(int id, bool isButtonClick) {
  if (id < 0 || id >= static_cast<int>(levels.size())) return false;
  if (isButtonClick) {
    const float now = engine::Time::realtimeSinceStartup();
    // Clicks must be more than 0.2 s apart: after one accepted at 10.0 s, a click at 10.1 s is
    // refused and one at 10.3 s passes. The starting value of -10 lets the very first click
    // through.
    if (!(now > lastGroupChangeTime + 0.2f)) return false;
    EffectsManager::PlayClickSound();
    lastGroupChangeTime = now;
  }
  LevelsGroup& next = levels[static_cast<size_t>(id)];
  if (currentGroup() == &next) {
    LevelButton::Pulse(next.groupRoot.get());
    return true;
  }
  auto recolour = [](LevelsGroup* g, engine::Color c) {
    if (!g) return;
    for (auto& gr : g->graphics)
      if (engine::Graphic* graphic = gr.get()) {
        // A colour tween still running from an earlier switch would compete with the new one for
        // the same graphic.
        engine::Tweens::Kill(graphic);
        engine::Tweens::ColorTo(graphic, c, 0.1f)->SetUpdate(true);
      }
  };
  // Must run before currentGroupIndex_ changes, while currentGroup() still gives the old tab. On
  // the first switch that is null and recolour does nothing.
  recolour(currentGroup(), groupDisabledColor);
  currentGroupIndex_ = id;
  // currentGroupID is what Activate reopens with and ScrollLevelsGroup counts from, so it moves
  // together with the index.
  currentGroupID = id;
  recolour(&next, groupEnabledColor);
  LevelButton::Pulse(next.groupRoot.get());
  for (size_t i = 0; i < levels.size(); ++i)
    UIAlpha::Lerp(levels[i].buttonsRoot.get(), static_cast<int>(i) == id, 0.1f, true);
  UpdateLevelButtons();
  return true;
}

void MenuLevelsCanvas::ScrollLevelsGroup(int direction) {
  // With no groups the upper bound below would be -1, under the lower bound 0, which std::clamp
  // does not allow.
  if (levels.empty()) return;
  // Stops at the ends instead of wrapping: with 4 groups and group 3 current, +1 gives 3 again,
  // and SetGroup only pulses the tab.
  const int target = std::clamp(currentGroupID + direction, 0, static_cast<int>(levels.size()) - 1);
  if (SetGroup(target, true)) currentGroupID = target;
}

float MenuLevelsCanvas::GridHeight(const engine::GridLayoutGroup& grid, int count) {
  // Rounds up to whole rows of LEVEL_BUTTONS_IN_COLUMN buttons. With 3 per row, 3 levels give 2 /
  // 3 + 1 = 1 row and 7 levels give 6 / 3 + 1 = 3 rows.
  const int rows = count <= 0 ? 0 : (count - 1) / LEVEL_BUTTONS_IN_COLUMN + 1;
  // Spacing is counted above and below the rows too, hence rows + 1. For 3 rows, cells 100 high,
  // spacing 10 and padding 5 + 5 this is 300 + 40 + 10 = 350.
  return grid.cellSize.y * static_cast<float>(rows) + grid.spacing.y * static_cast<float>(rows + 1) +
         static_cast<float>(grid.padding.bottom + grid.padding.top);
}

// Badges are refreshed for all groups, even when none is current; buttons only for the current
// one, since SetGroup calls this again for the next tab shown.
void MenuLevelsCanvas::UpdateLevelButtons() {
  UpdateGroupsNotifications();
  LevelsGroup* g = currentGroup();
  if (!g || !g->group) return;
  for (SO_LevelInfo* info : g->group->levels) {
    auto* b = dynamic_cast<LevelButton*>(info->button.get());
    if (!b) continue;
    LevelData& data = LevelManager::GetData(info->levelID());
    b->set_buttonLevelState(data.state());
    b->SetDifficulty(info->difficutly);
    const std::vector<LevelTag>& tags = info->levelTagsAsList();
    const auto unfit = PlayerFitsTags(tags);
    // A null first argument means that no equipment is missing.
    b->SetTags(unfit ? &*unfit : nullptr, tags);
    b->SetPrice(GameData::GetFormatedMoneyText(info->price()));
    b->RefreshWithData(data);
  }
  if (engine::RectTransform* content = g->buttonsContentRootT.get(); content && g->buttonsGridLayout) {
    const engine::Vec2 size = content->sizeDelta();
    // Only the height changes, so the scroll range fits the number of levels in the group while
    // the width stays.
    content->set_sizeDelta({size.x, GridHeight(*g->buttonsGridLayout, static_cast<int>(g->group->levels.size()))});
  }
}

void MenuLevelsCanvas::UpdateGroupsNotifications() {
  for (LevelsGroup& g : levels) {
    // The group named "Tutorial" and tabs without an asset count as zero, which also hides their
    // badge.
    const int count = g.group && g.group->levelGroupName != "Tutorial" ? GameData::GetAvailableToPurchaseLevels(g.group) : 0;
    if (auto* t = g.notificationText.get()) t->text = std::to_string(count);
    if (auto* r = g.notificationRectT.get()) r->gameObject()->SetActive(count > 0);
  }
}

void MenuLevelsCanvas::UpdateMoneyText() {
  if (auto* t = moneyText.get()) t->text = GameData::GetFormatedMoneyText();
}

// Returns the tags the player does not meet yet, or nullopt when all are met. With
// {JETPACK_REQUIRED, NO_WEAPON} and the jetpack unlocked both are dropped and the result is
// nullopt; without the jetpack it is {JETPACK_REQUIRED}. A tag with no case below stays in the
// list and so counts as unmet.
std::optional<std::vector<LevelTag>> MenuLevelsCanvas::PlayerFitsTags(const std::vector<LevelTag>& levelTags) {
  // Tags are erased from this copy while the loop walks the original, so the erasing does not
  // disturb the loop.
  std::vector<LevelTag> left = levelTags;
  auto drop = [&left](LevelTag t) { left.erase(std::remove(left.begin(), left.end(), t), left.end()); };
  for (LevelTag t : levelTags) {
    switch (t) {
      case LevelTag::JETPACK_REQUIRED:
        if (GameData::EquipmentIsUnlocked(GameData::JetpackName)) drop(t);
        break;
      case LevelTag::HOOK_REQUIRED:
        if (GameData::EquipmentIsUnlocked(GameData::HookName)) drop(t);
        break;
      case LevelTag::PARACHUTE_REQUIRED:
        if (GameData::EquipmentIsUnlocked(GameData::ParachuteName)) drop(t);
        break;
      case LevelTag::WEAPON_REQUIRED:
        if (GameData::AnyWeaponBought()) drop(t);
        break;
      case LevelTag::NO_WEAPON:
        // NO_WEAPON asks for no equipment, so it never holds up a purchase.
        drop(t);
        break;
    }
  }
  if (left.empty()) return std::nullopt;
  return left;
}

void MenuLevelsCanvas::PlayErrorSound() {
  SoundPlaySettings s;
  s.volume = 0.1f;
  s.pitch = 1;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  if (auto* fx = EffectsManager::instance()) fx->PlaySoundOnce("error", s, 0.3f);
}

// The order of the checks decides which feedback the player gets: an open level loads at once,
// then missing equipment is reported before a lack of money. Nothing is paid here; the dialog's
// yes button does that through Buy.
void MenuLevelsCanvas::HandleLevelButtonClick(LevelButton* button) {
  SO_LevelInfo* info = GetInfo(button);
  if (!info) return;
  const LevelData& data = LevelManager::GetData(info->levelID());
  EffectsManager::PlayClickSound();
  if (data.state() != LevelState::Locked) {
    LoadLevel(info->sceneName);
    button->PlayClickAnimation();
    return;
  }
  if (const auto unfit = PlayerFitsTags(info->levelTagsAsList())) {
    PlayErrorSound();
    button->PlayNotFitedTagsAnimation(*unfit);
    return;
  }
  // A locked tutorial level cannot be bought, whatever its price.
  if (info->levelType == LevelType::tutorial) {
    PlayErrorSound();
    return;
  }
  // Money equal to the price is enough: 500 coins buy a level that costs 500.
  if (Economy::instance()->money() < info->price()) {
    PlayErrorSound();
    button->PlayNoMoneyAnimation();
    return;
  }
  DialogWindow* dialog = DialogWindow::instance;
  if (!dialog) {
    Log::Error("MenuLevelsCanvas: no dialog window for the purchase");
    return;
  }
  engine::Ref<MenuLevelsCanvas> self(this);
  const std::string id = info->levelID();
  dialog->ShowWindow(PurchaseQuestion,
                     {DialogButtonSettings(PurchaseYes, dialog->defaultYesColor,
                                           [self, info] {
                                             if (auto* m = self.get()) m->Buy(info);
                                           }),
                      DialogButtonSettings(PurchaseNo, dialog->defaultNoColor, nullptr)});
}

// Checks state and money again, then pays, unlocks, saves and redraws. A refused purchase plays
// the error sound and changes nothing.
void MenuLevelsCanvas::Buy(SO_LevelInfo* info) {
  Economy* economy = Economy::instance();
  LevelData& data = LevelManager::GetData(info->levelID());
  // The money may have changed while the question was open.
  if (data.state() != LevelState::Locked || economy->money() < info->price()) {
    PlayErrorSound();
    return;
  }
  economy->set_money(economy->money() - info->price());
  data.Unlock();
  // Money and unlock have both changed by now, so this save does not fall between the two.
  GameData_v2::InGameSave();
  // Redraws the badges as well, since there is now less money and one locked level fewer.
  UpdateLevelButtons();
  UpdateMoneyText();
  if (auto* fx = EffectsManager::instance()) fx->PlayPurchaseSound();
}

void MenuLevelsCanvas::LoadLevel(const std::string& sceneName) {
  engine::World* w = engine::World::current();
  if (!w || !w->SceneExists(sceneName)) {
    // Never cover the screen for a load that cannot happen.
    Log::Error("MenuLevelsCanvas: scene '" + sceneName + "' does not exist");
    PlayErrorSound();
    return;
  }
  ILevelScreens* screens = ILevelScreens::current();
  // With a GameController present the menu was opened over a level, so its pause menu is closed
  // without animation.
  if (GameController::instance) screens->ActivatePauseMenu(false, false);
  if (auto* slow = SlowmotionManager::InstanceIfExist()) slow->StopSlowmotion();
  // Covered: the menu on the game object must not stay over the level.
  engine::Ref<MenuLevelsCanvas> self(this);
  // The scene name is captured by value, because the caller's string may be gone when the callback
  // runs.
  screens->ActivateSceneTransition(true, [self, sceneName] {
    // Activate has no check for an already closed menu and would play its sound and closing
    // animation again. The scene loads even if this component is gone.
    if (MenuLevelsCanvas* m = self.get(); m && m->menuIsActive) m->Activate(false);
    Game::LoadScene(sceneName);
  });
}
