/*
 * Pushes values into the linked HUD widgets and turns button clicks into game, pause and
 * end-screen actions. Awake publishes the shared instance, wires the buttons and subscribes to
 * money changes; OnDestroy withdraws the instance and the subscription. Accepted pause changes end
 * in OpenOrClosePauseMenu, which keeps the open flag and the time stamp that the repeat guard
 * reads. The end screens' next, restart and menu buttons go through LeaveEndScreen with a function
 * that tries the scene change and reports failure, so the screen can return. Delayed callbacks
 * hold a Ref and check it before touching the HUD.
 */
#include "ui/hud/GameControllerCanvas.h"

#include <algorithm>

#include "character/seams/ILevelPlayer.h"
#include "core/assets/MAssets.h"
#include "core/camera/SlowmotionManager.h"
#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "core/uifx/UIAlpha.h"
#include "core/uifx/UIUtils.h"
#include "core/util/Log.h"
#include "core/util/MFormat.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "levels/game/GameController.h"
#include "levels/game/GameData.h"
#include "levels/game/MGame.h"
#include "levels/game/MGameController.h"
#include "levels/game/PGameController.h"
#include "levels/seams/ILevelServices.h"
#include "levels/seams/ILevelScreens.h"
#include "ui/dialog/DialogWindow.h"

TUMBLER_COMPONENT(GameControllerCanvas);

void GameControllerCanvas::Describe(engine::Fields<GameControllerCanvas> f) {
  using G = GameControllerCanvas;
  f("lifesText", &G::lifesText)("flagsText", &G::flagsText)("enemiesText", &G::enemiesText)(
      "moneyText", &G::moneyText)("levelNameText", &G::levelNameText)("speedrunTimeText", &G::speedrunTimeText)(
      "bestValueText", &G::bestValueText)("newBestText", &G::newBestText)("healthbar", &G::healthbar)(
      "textSpawnAnchor", &G::textSpawnAnchor)("winGroup", &G::winGroup)("loseGroup", &G::loseGroup)(
      "winGroupWindow", &G::winGroupWindow)("winGroupMenuNotificationText", &G::winGroupMenuNotificationText)(
      "winGroupMenuNotificatinoHolder", &G::winGroupMenuNotificatinoHolder)("winGroupRewardText",
                                                                            &G::winGroupRewardText)(
      "winGroupOfflineText", &G::winGroupOfflineText)("winGroupRestartButton", &G::winGroupRestartButton)(
      "winGroupMenuButton", &G::winGroupMenuButton)("winGroupRewardedButton", &G::winGroupRewardedButton)(
      "winGroupNextButton", &G::winGroupNextButton)("loseGroupWindow", &G::loseGroupWindow)(
      "loseGroupMenuNotificationText", &G::loseGroupMenuNotificationText)("loseGroupRewardText",
                                                                          &G::loseGroupRewardText)(
      "loseGroupMenuNotificatinoHolder", &G::loseGroupMenuNotificatinoHolder)(
      "loseGroupRestartButton", &G::loseGroupRestartButton)("loseGroupMenuButton", &G::loseGroupMenuButton)(
      "vibrationToggleButtonImage", &G::vibrationToggleButtonImage)("pauseGroup", &G::pauseGroup)(
      "continueButton", &G::continueButton)("menuButton", &G::menuButton)("pauseMenuBaseFrame",
                                                                          &G::pauseMenuBaseFrame)(
      "pauseButton", &G::pauseButton)("pauseBackground", &G::pauseBackground)("pauseMenuOpenDelay",
                                                                              &G::pauseMenuOpenDelay);
}

namespace {
engine::Object* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

// Accepts a null component, so a widget left unlinked is simply skipped and callers need no check
// of their own.
void SetActive(engine::Component* c, bool on) {
  if (auto* o = ObjectOf(c)) o->SetActive(on);
}

// Only playback is asked for on unscaled time. A sound started through Later still waits in scaled
// seconds, so slow motion delays its start.
void PlayUnscaled2D(const std::string& name, float volume, float pitch) {
  SoundPlaySettings s;
  s.volume = volume;
  s.pitch = pitch;
  s.spatialBlend = 0;
  s.unscaledTime = true;
  EffectsManager::instance()->PlaySoundOnce(name, s);
}

// Scales `t` to 0 now and back to its own scale after `delay` scaled seconds.
void ScaleInLater(engine::Transform* t, float delay, float duration) {
  if (!t) return;
  // The scale is read before it is zeroed, because the callback needs it as the tween's target.
  // With delay 0.25 and duration 0.5 the transform stays at zero for a quarter of a second and
  // reaches full size at 0.75 s, with OutBack overshooting slightly on the way.
  const engine::Vec3 scale = t->localScale();
  t->set_localScale({0, 0, 0});
  engine::Ref<engine::Transform> ref(t);
  engine::Tweens::DelayedCall(delay, [ref, scale, duration] {
    if (auto* tr = ref.get()) engine::Tweens::Scale(tr, scale, duration)->SetEase(engine::Ease::OutBack);
  });
}

// Runs fn only if the owner still exists when the delay ends, so fn may use the owner but must
// check other objects itself.
engine::TweenPtr Later(engine::Component* owner, float delay, std::function<void()> fn) {
  engine::Ref<engine::Component> self(owner);
  return engine::Tweens::DelayedCall(delay, [self, fn] {
    if (self.get()) fn();
  });
}

// Tells whether a scene change can work before anything is torn down for it; with no current world
// the answer is false.
bool SceneLoads(const std::string& name) {
  auto* w = engine::World::current();
  return w && w->SceneExists(name);
}
}  // namespace

void GameControllerCanvas::Awake() {
  instance = this;
  WireButtons();
  engine::Ref<GameControllerCanvas> self(this);
  // The amounts passed by the event are ignored: the text is rebuilt from GameData. The id is kept
  // because OnDestroy needs it to remove this listener.
  moneyListener_ = Economy::OnMoneyChanged.Add([self](int, int) {
    if (auto* c = self.get()) c->UpdateMoneyText();
  });
}

void GameControllerCanvas::OnDestroy() {
  Economy::OnMoneyChanged.Remove(moneyListener_);
  // Cleared only if it still points here; a newer canvas whose Awake has already run keeps its
  // place.
  if (instance == this) instance = nullptr;
}

void GameControllerCanvas::WireButtons() {
  // An object that is unlinked or has no Button is passed over without a message, so a dead button
  // in the HUD usually means a missing link. The Ref is checked on each click because the button
  // may outlive this component.
  auto wire = [this](engine::Object* o, void (GameControllerCanvas::*fn)()) {
    auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
    if (!b) return;
    engine::Ref<GameControllerCanvas> self(this);
    b->onClick.AddListener([self, fn] {
      if (auto* c = self.get()) (c->*fn)();
    });
  };
  wire(pauseButton.get(), &GameControllerCanvas::Click_ActivatePauseMenu);
  wire(pauseBackground.get(), &GameControllerCanvas::PauseBackgroundClick);
  wire(ObjectOf(continueButton.get()), &GameControllerCanvas::ContinueButtonClick);
  wire(ObjectOf(menuButton.get()), &GameControllerCanvas::MenuButtonClick);
  wire(ObjectOf(vibrationToggleButtonImage.get()), &GameControllerCanvas::ToggleEnableVibration);
  wire(ObjectOf(winGroupNextButton.get()), &GameControllerCanvas::WinMenuNext);
  wire(winGroupRestartButton.get(), &GameControllerCanvas::WinMenuRestart);
  wire(winGroupMenuButton.get(), &GameControllerCanvas::WinMenuMenu);
  wire(winGroupRewardedButton.get(), &GameControllerCanvas::WinMenuRewarded);
  wire(loseGroupRestartButton.get(), &GameControllerCanvas::LoseMenuRestart);
  wire(loseGroupMenuButton.get(), &GameControllerCanvas::LoseMenuMenu);
}

// ---- counters ----

void GameControllerCanvas::SetLifesCount(int currentLifes, int totalLifes) {
  if (auto* t = lifesText.get()) t->text = std::to_string(currentLifes) + "/" + std::to_string(totalLifes);
}
void GameControllerCanvas::SetFlagsCount(int activatedFlags, int totalFlags) {
  if (auto* t = flagsText.get()) t->text = std::to_string(activatedFlags) + "/" + std::to_string(totalFlags);
}
void GameControllerCanvas::SetEnemiesCount(int killedEnemies, int totalEnemies) {
  if (auto* t = enemiesText.get()) t->text = std::to_string(killedEnemies) + "/" + std::to_string(totalEnemies);
}
void GameControllerCanvas::ShowFlagsCount(bool show) { SetActive(flagsText.get(), show); }
void GameControllerCanvas::ShowEnemisCount(bool show) { SetActive(enemiesText.get(), show); }

// Pulls the counters from the controllers. Parkour sets lives and flags and returns before the
// level name is touched; campaign falls through to the rest; other game types change nothing.
void GameControllerCanvas::UpdateStats() {
  GameController* game = GameController::instance;
  if (!game) return;
  switch (game->GetGameType()) {
    case GameType::parkour: {
      // Both numbers are shown one higher than stored, so the life in play is counted: lifes 2 of
      // maxLifes 2 reads "3/3", and lifes 0 reads "1/3".
      SetLifesCount(game->lifes + 1, game->maxLifes + 1);
      if (auto* p = PGameController::instance) SetFlagsCount(p->activatedFlags, p->totalFlags);
      return;
    }
    case GameType::campaign:
      break;
    default:
      return;
  }
  if (auto* m = MGameController::instance) {
    // The campaign layout depends on what the level contains. With flags, the flags counter shows
    // and the enemies counter joins it if there is at least one enemy. With enemies only, their
    // counter takes the flags' place. With neither, both counters keep their present state.
    const bool enemies = m->totalEnemies >= 1;
    if (m->totalFlags > 0) {
      ShowFlagsCount(true);
      SetFlagsCount(m->activatedFlags, m->totalFlags);
      ShowEnemisCount(enemies);
      if (enemies) SetEnemiesCount(m->killedEnemies, m->totalEnemies);
    } else if (enemies) {
      auto* e = enemiesText.get();
      auto* f = flagsText.get();
      auto* er = e ? e->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
      auto* fr = f ? f->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
      // Moves the enemies counter onto the flags' position so that hiding the flags leaves no gap.
      // The move is skipped if either rect is missing, but the counters are still switched.
      if (er && fr) er->set_anchoredPosition(fr->anchoredPosition());
      ShowEnemisCount(true);
      SetEnemiesCount(m->killedEnemies, m->totalEnemies);
      ShowFlagsCount(false);
    }
  }
  SetLifesCount(game->lifes + 1, game->maxLifes + 1);
  if (auto* t = levelNameText.get()) t->text = GameData::GetLevelName(game->levelInfo());
}

// Despite the name, the value is a fraction: the bar clamps it to 0..1, so 0.5 is half health and
// 50 would show as full.
void GameControllerCanvas::SetHealthPercent(float percent) {
  if (auto* h = healthbar.get()) h->SetValue(percent);
}

void GameControllerCanvas::UpdateMoneyText() {
  if (auto* t = moneyText.get()) t->text = GameData::GetFormatedMoneyText();
}

// ---- pause ----

void GameControllerCanvas::Click_ActivatePauseMenu() {
  ILevelPlayer* player = ILevelPlayer::instance();
  // Without a player, or while the player is in shoot mode, the press is dropped before any sound
  // or time stamp.
  if (!player || player->IsInShootMode()) return;
  // The win screen switches this button off, so it has to be restored whenever the menu is opened
  // during play.
  SetActive(continueButton.get(), true);
  ActivatePauseMenu(true, true);
}

void GameControllerCanvas::ActivatePauseMenu(bool activate, bool slowTime) {
  EffectsManager::PlayClickSound();
  RefreshVibrationButton();
  // Measured in real time, because the slow motion started by the menu would stretch a scaled
  // wait. With a delay of 0.8 and the last change at 10.0, a press at 10.5 is refused and one at
  // 11.0 goes through. The click sound above plays in both cases.
  if (engine::Time::realtimeSinceStartup() <= lastPauseMenuActionTime + pauseMenuOpenDelay) return;
  OpenOrClosePauseMenu(activate, slowTime);
}

void GameControllerCanvas::ForceClosePauseMenu() {
  OpenOrClosePauseMenu(false, false);
}

void GameControllerCanvas::OpenOrClosePauseMenu(bool activate, bool slowTime) {
  if (activate) {
    UIAlpha::Lerp(pauseGroup.get(), true, 0.3f, false);
    if (auto* f = pauseMenuBaseFrame.get())
      UIUtils::instance()->StartDefaultAppearAnimation(f, {0, 0, 0}, {1, 1, 1}, 0.5f);
    // slowTime matters only when opening; closing stops the slow motion whatever this argument
    // was.
    if (slowTime) {
      SlowmotionManager::SlowmotionParams p(0.1f, 0, 1e8f, 0, nullptr);
      p.useSound = false;
      SlowmotionManager::instance()->CreateSlowmotion(p);
    }
  } else {
    // The fade and shrink run only if the menu was open, so a forced close of a closed menu does
    // not animate it. Stopping the slow motion below stays outside this check and happens on every
    // close.
    if (pauseOpen_) {
      UIAlpha::Lerp(pauseGroup.get(), false, 0.3f, false);
      if (auto* f = pauseMenuBaseFrame.get()) engine::Tweens::Scale(f, {0, 0, 0}, 0.75f)->SetUpdate(true);
    }
    if (SlowmotionManager* slow = SlowmotionManager::InstanceIfExist()) slow->StopSlowmotion();
  }
  // Compared before pauseOpen_ is overwritten, so only real changes are logged and repeated closes
  // stay quiet.
  if (pauseOpen_ != activate) Log::Info(activate ? "Pause menu open" : "Pause menu closed");
  pauseOpen_ = activate;
  ILevelScreens::current()->ActivateLevelsMenu(activate);
  // Stamped on forced changes too, so a press shortly after ForceClosePauseMenu is also refused.
  lastPauseMenuActionTime = engine::Time::realtimeSinceStartup();
}

void GameControllerCanvas::PauseBackgroundClick() {
  if (engine::Time::realtimeSinceStartup() <= lastPauseMenuActionTime + pauseMenuOpenDelay) return;
  ActivatePauseMenu(false, false);
}

void GameControllerCanvas::ContinueButtonClick() {
  // Repeats the guard of ActivatePauseMenu so that a press that comes too early gives neither a
  // pulse nor a click sound.
  if (engine::Time::realtimeSinceStartup() <= lastPauseMenuActionTime + pauseMenuOpenDelay) return;
  PressPulse(continueButton.get(), UIUtils::ButtonClickTweenDuration);
  ActivatePauseMenu(false, false);
}

void GameControllerCanvas::MenuButtonClick() {
  EffectsManager::PlayClickSound();
  PressPulse(menuButton.get(), UIUtils::ButtonClickTweenDuration);
  if (auto* g = GameController::instance) g->GotoMenu();
}

void GameControllerCanvas::RestartButtonClick() {
  EffectsManager::PlayClickSound();
  if (auto* g = GameController::instance) g->InGameRestart();
}

void GameControllerCanvas::ToggleEnableVibration() {
  // An unset key counts as on, so the very first toggle turns vibration off. Any stored value
  // other than 1 counts as off and becomes 1.
  const int now = engine::Settings::GetInt(VibrateOnKey, 1) == 1 ? 0 : 1;
  engine::Settings::SetInt(VibrateOnKey, now);
  engine::Settings::Save();
  // One switch for the player: the save document's vibration follows it.
  if (GameData_v2::data) GameData_v2::data->enableVibration = now == 1;
  // Has to follow SetInt, since the colour is chosen from the stored setting and not from a value
  // passed in.
  RefreshVibrationButton();
  if (now == 1) EffectsManager::Vibrate(engine::HapticPreset::MediumImpact);
}

void GameControllerCanvas::RefreshVibrationButton() {
  auto* img = vibrationToggleButtonImage.get();
  if (!img) return;
  const char* name = engine::Settings::GetInt(VibrateOnKey, 1) == 1 ? "btn_green" : "btn_red";
  auto it = MAssets::colors.find(name);
  // If the colour table lacks the name, the button keeps the tint it has.
  if (it != MAssets::colors.end()) img->color = it->second;
}

void GameControllerCanvas::Click_GoToLevelSelection() {
  HideEndScreens();
  // Goes through the repeat guard and may be refused. Time is not slowed here, and the continue
  // button is left as it was, so after a win it stays hidden.
  ActivatePauseMenu(true, false);
  // Called directly as well, so the levels menu appears even when the guard refused the pause
  // menu.
  ILevelScreens::current()->ActivateLevelsMenu(true);
  ILevelServices::current()->ShowInterstitial("interstitial_default");
}

// ---- end screens ----

void GameControllerCanvas::ShowGameplayEndScreen() {
  GameController* game = GameController::instance;
  if (!game) return;
  // Any result other than win or lose shows no screen.
  if (game->gameResult == GameResult::lose) ShowGameLoseScreen();
  else if (game->gameResult == GameResult::win) ShowGameWinScreen();
}

// Shared by both end screens. A count of zero hides the holder and leaves the old number in the
// text, which is then out of sight as long as the text sits in that holder.
void GameControllerCanvas::ShowBadge(engine::Object* holder, engine::Text* text) {
  const int n = GameData::GetMenuNotificationCount();
  if (holder) holder->SetActive(n > 0);
  if (text && n > 0) text->text = std::to_string(n);
}

void GameControllerCanvas::ShowGameWinScreen() {
  SetActive(continueButton.get(), false);
  ShowBadge(winGroupMenuNotificatinoHolder.get(), winGroupMenuNotificationText.get());
  // Both flags are reset for each new win; otherwise a reward doubled in one level would block the
  // button in the next.
  multipliedReward = false;
  isGettingRewarded = false;
  if (auto* t = winGroupRewardText.get()) t->text = GameData::GetFormatedMoneyText(GameData::GetLastReward());
  // The notice needs the remote setting, an installed callback and a true answer from it. The
  // callback is tested before the call because an empty std::function throws when invoked.
  const bool offline =
      MGame::remote().forceInternetToGetMoney && GameData::rewardBlockedOffline && GameData::rewardBlockedOffline();
  SetActive(winGroupOfflineText.get(), offline);

  SO_LevelInfo* info = GameData::GetCurrentLevelInfo();
  SO_LevelInfo* next = info ? GameData::GetNextLevelInfo(info) : nullptr;
  Log::Info((info ? info->levelID() : std::string("none")) + " + " + (next ? next->levelID() : std::string("false")));
  const bool tutorial = info && info->levelType == LevelType::tutorial;
  // Tutorial levels offer the next level in place of the doubled reward; other levels do the
  // opposite. The next button also needs a following level, the same conditions GoNext checks
  // again on the click.
  if (auto* o = winGroupRewardedButton.get()) o->SetActive(!tutorial);
  SetActive(winGroupNextButton.get(), tutorial && next);

  if (auto* t = speedrunTimeText.get()) t->text = MFormat::SecondsSpeedrun(ILevelScreens::lastLevelFinishTime);
  if (auto* t = bestValueText.get()) {
    // Without level info there is no record to look up, so -1 is passed to the formatter in its
    // place.
    const float best = info ? LevelManager::GetData(info->levelID()).bestTime : -1;
    t->text = MFormat::Localize("ui.best") + " " + MFormat::SecondsSpeedrun(best);
  }
  SetActive(newBestText.get(), ILevelScreens::isNewRecordOnWin);

  UIAlpha::Lerp(winGroup.get(), true, 0.5f, false);
  // The two animations are chained by their delays: the window grows from 0.25 to 0.75 s, and the
  // reward text starts at 0.75 and ends at 1.05 s. Change one and the other, with the sounds
  // below, must be retimed.
  if (auto* w = winGroupWindow.get()) ScaleInLater(w->transform(), 0.25f, 0.5f);
  if (auto* r = winGroupRewardText.get()) ScaleInLater(r->transform(), 0.75f, 0.3f);
  Later(this, 0.5f, [] { PlayUnscaled2D("ui_swoosh", 0.15f, 1); });
  Later(this, 0.85f, [] {
    PlayUnscaled2D("ui_smash", 0.035f, 1);
    ILevelServices::AskForReviewAfterWin();
  });
  Later(this, 1.2f, [] { PlayUnscaled2D("win_music", 0.1f, 0.92f); });
}

void GameControllerCanvas::ShowGameLoseScreen() {
  ShowBadge(loseGroupMenuNotificatinoHolder.get(), loseGroupMenuNotificationText.get());
  if (auto* t = loseGroupRewardText.get()) t->text.clear();
  UIAlpha::Lerp(loseGroup.get(), true, 1.0f, false);
  if (auto* w = loseGroupWindow.get()) ScaleInLater(w->transform(), 0.5f, 1.0f);
  Later(this, 1.0f, [] { PlayUnscaled2D("ui_swoosh", 0.15f, 1); });
  Later(this, 2.4f, [] { PlayUnscaled2D("lose_music", 0.1f, 0.92f); });
}

void GameControllerCanvas::HideEndScreens() {
  if (auto* o = winGroup.get()) o->SetActive(false);
  if (auto* o = loseGroup.get()) o->SetActive(false);
}

void GameControllerCanvas::PressPulse(engine::Transform* t, float duration) {
  if (!t) return;
  UIUtils::instance()->StartAnimation(t, duration, UIUtils::ButtonClickTweenConfig(t->localScale()));
}

void GameControllerCanvas::LeaveEndScreen(engine::Object* button, float delay, bool (*then)(), bool win) {
  // Must be read before HideEndScreens, which switches the group off and would make this false
  // every time.
  const bool winShown = winGroup && winGroup->activeSelf();
  HideEndScreens();
  EffectsManager::PlayClickSound();
  PressPulse(button ? button->transform() : nullptr, EndScreenPulse);
  engine::Ref<GameControllerCanvas> self(this);
  // `then` returns true once it has started the scene change. On false, the win screen returns if
  // the caller is a win button or the win screen was up at the click; otherwise the lose screen
  // does.
  auto go = [self, then, win, winShown] {
    if (then()) return;
    // The way out leads nowhere (a level not shipped yet): the screen comes back.
    Log::Warning("End screen: that scene cannot be loaded; the end screen stays");
    auto* c = self.get();
    if (!c) return;
    engine::Object* group = (win || winShown) ? c->winGroup.get() : c->loseGroup.get();
    if (group) UIAlpha::Lerp(group, true, 0.3f, false);
  };
  // The menu buttons pass 0 and leave within the click itself; next and restart wait 0.3 s.
  if (delay <= 0) go();
  else leaveTween_ = Later(this, delay, go);
}

namespace {
bool GoNext() {
  GameController* g = GameController::instance;
  SO_LevelInfo* info = g ? g->levelInfo() : nullptr;
  SO_LevelInfo* next = info ? GameData::GetNextLevelInfo(info) : nullptr;
  // A non-null next implies a non-null info and controller, so testing it first is what allows the
  // reads that follow. Reordering this condition could dereference null.
  if (!next || info->levelType != LevelType::tutorial || !SceneLoads(next->sceneName)) return false;
  g->NextLevel();
  return true;
}
bool GoRestart() {
  GameController* g = GameController::instance;
  auto* w = engine::World::current();
  // The check uses the scene active when the delay ends, not the one at the click.
  if (!g || !w || !SceneLoads(w->activeScene().name)) return false;
  g->RestartLevel();
  return true;
}
bool GoMenu() {
  GameController* g = GameController::instance;
  if (!g || !SceneLoads("main_menu")) return false;
  g->GotoMenu();
  return true;
}
}  // namespace

void GameControllerCanvas::WinMenuNext() {
  LeaveEndScreen(ObjectOf(winGroupNextButton.get()), EndScreenButtonDelay, &GoNext, true);
}
void GameControllerCanvas::WinMenuRestart() {
  LeaveEndScreen(winGroupRestartButton.get(), EndScreenButtonDelay, &GoRestart, true);
}
void GameControllerCanvas::LoseMenuRestart() {
  LeaveEndScreen(loseGroupRestartButton.get(), EndScreenButtonDelay, &GoRestart, false);
}
void GameControllerCanvas::WinMenuMenu() { LeaveEndScreen(winGroupMenuButton.get(), 0, &GoMenu, true); }
void GameControllerCanvas::LoseMenuMenu() { LeaveEndScreen(loseGroupMenuButton.get(), 0, &GoMenu, false); }

void GameControllerCanvas::WinMenuRewarded() {
  EffectsManager::PlayClickSound();
  if (auto* b = winGroupRewardedButton.get()) PressPulse(b->transform(), EndScreenPulse);
  // One flag covers a request still waiting for its answer, the other a reward already paid;
  // either makes further presses do nothing but click and pulse.
  if (isGettingRewarded || multipliedReward) return;
  // Set before the request, so that an answer arriving during the call itself can still clear it.
  isGettingRewarded = true;
  engine::Ref<GameControllerCanvas> self(this);
  const bool taken = ILevelServices::current()->ShowInterstitialWithReward("level_x2", [self](int result) {
    auto* c = self.get();
    if (!c) return;
    // Zero and above pays. A negative result pays nothing, reopens the button for another try and
    // shows a notice if a dialog window exists.
    if (result >= 0) {
      c->PayDoubledReward();
      return;
    }
    Log::Info("Doubled reward not paid: result " + std::to_string(result));
    c->isGettingRewarded = false;
    if (auto* d = DialogWindow::instance)
      d->ShowDefaultNotification(MFormat::Localize("VIDEO_ERROR_TRY_LATER"), MFormat::Localize("OK"), nullptr);
  });
  // A refused request never answers (the ad service says why): offer it again.
  if (!taken) {
    Log::Info("Doubled reward: the ad service refused");
    isGettingRewarded = false;
  }
}

void GameControllerCanvas::PayDoubledReward() {
  multipliedReward = true;
  const int r = GameData::GetLastReward();
  // The product is rounded to a whole number first, half to even, and then to the money step, so
  // the sum paid can differ slightly from reward times modifier.
  const int extra = GameData::RoundToPercistence(
      static_cast<float>(GameData::RoundHalfToEven(r * GameData::winAddRewardedModifier)),
      GameData::moneyRoundPercistence);
  Economy* economy = Economy::instance();
  // Only the extra part is added here. The text further down shows the total: a last reward of 100
  // with an extra of 50 reads 150, while the balance grows by 50.
  economy->set_money(economy->money() + extra);
  UpdateMoneyText();
  Log::Info("Doubled reward paid: " + std::to_string(extra));
  engine::Text* text = winGroupRewardText.get();
  if (!text) return;
  engine::Ref<engine::Transform> t(text->transform());
  const engine::Vec3 scale = text->transform()->localScale();
  const std::string shown = GameData::GetFormatedMoneyText(extra + r);
  engine::Tweens::Scale(t.get(), {0, 0, 0}, 0.6f);
  PlayUnscaled2D("ui_swoosh", 0.15f, 1);
  engine::Ref<engine::Text> textRef(text);
  // Waits exactly as long as the shrink above, so the number changes while the text is at zero
  // size. It then grows to 1.4 times its earlier width and height.
  Later(this, 0.6f, [textRef, t, scale, shown] {
    if (auto* tx = textRef.get()) tx->text = shown;
    if (auto* tr = t.get()) engine::Tweens::Scale(tr, {scale.x * 1.4f, scale.y * 1.4f, scale.z}, 0.6f);
  });
  Later(this, 0.8f, [] { PlayUnscaled2D("purchase", 0.03f, 0.92f); });
  engine::Ref<engine::Object> button(winGroupRewardedButton.get());
  Later(this, 1.0f, [button] {
    if (auto* b = button.get()) UIAlpha::Lerp(b, false, 0.3f, false);
  });
}

UITextAutoFade* GameControllerCanvas::SpawnFadeText(const std::string& text, engine::Color color, int size) {
  engine::Object* proto = engine::Resources::LoadTemplate("UI/FloatingText");
  engine::Object* o = proto ? engine::Object::Instantiate(proto, transform()) : nullptr;
  auto* fade = o ? o->GetComponent<UITextAutoFade>() : nullptr;
  if (!fade) {
    Log::Error("Floating text template 'UI/FloatingText' is missing");
    // An instance without the fade component would never remove itself, so it is destroyed here.
    if (o) engine::Object::Destroy(o);
    return nullptr;
  }
  // The fade's own text link may still be empty, as Init fills it later, so the Text on the object
  // is used instead.
  if (auto* t = fade->text ? fade->text.get() : o->GetComponent<engine::Text>()) t->fontSize = size;
  // Placed where the anchor is, in the anchor's own layout.
  auto* rect = o->GetComponent<engine::RectTransform>();
  if (auto* a = textSpawnAnchor.get(); a && rect) {
    // The anchor's layout is copied whole, which would also bring its size; the template's size is
    // saved and put back. This local hides the font size parameter inside the block.
    const engine::Vec2 size = rect->sizeDelta();
    UIUtils::CopyRectTransformSettings(a, rect);
    rect->set_sizeDelta(size);
  }
  engine::Transform* anchor = textSpawnAnchor ? textSpawnAnchor->transform() : transform();
  const engine::Vec3 at = anchor->position();
  // The text drifts 25 units down over 2 s and destroys its object 0.1 s later, so callers must
  // not keep the returned pointer beyond that.
  fade->Init({at.x, at.y}, {0, -25}, text, color, 2.0f);
  return fade;
}
