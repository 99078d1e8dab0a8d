/*
 * Plays a level in a booted game and checks its HUD: the pause menu, counters, health bar, win and
 * lose screens, doubled reward and floating texts. The tests call the HUD's click handlers
 * directly, let frames pass and then read the HUD, the time scale, the money, the settings or the
 * log. Ad and review requests go to small services registered for one test, whose answers that
 * test controls. The static services, the economy and the save data are shared with the game, so
 * each service is unregistered before it goes out of scope.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/seams/ILevelPlayer.h"
#include "core/assets/MAssets.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelData.h"
#include "core/save/LevelManager.h"
#include "core/util/MFormat.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/haptics/Haptics.h"
#include "levels/game/Economy.h"
#include "levels/game/GameData.h"
#include "levels/game/MGameController.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/seams/ILevelServices.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/hub/CanvasController.h"
#include "ui/hud/GameControllerCanvas.h"

using namespace engine;

namespace {

// Back Alley booted headless with the game's own hub and HUD.
class GameControllerCanvasTest : public ::testing::Test {
 protected:
  // The three frames let the level's hub, HUD and controller come up. The second assertion makes
  // sure the hub drives this same HUD and not another one.
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(3);
    hud = GameControllerCanvas::instance;
    ASSERT_NE(hud, nullptr);
    ASSERT_EQ(CanvasController::instance->gameControllerCanvas.get(), hud);
    ASSERT_NE(MGameController::instance, nullptr);
  }
  // Hiding the panel is what starts the game, as the first input would; the level's player must
  // exist afterwards.
  void Play() {
    CanvasController::instance->HideBeforeGameGroup();
    game.Step(3);
    ASSERT_NE(ILevelPlayer::instance(), nullptr);
  }
  // Seconds of real time, 60 frames a second.
  void Wait(float seconds) { game.Step(static_cast<int>(std::lround(seconds * 60))); }
  // Ends the game with a win and waits until the win screen is open. The asserts inside return
  // only from this helper, not from the calling test.
  void Win() {
    MGameController::instance->EndGameplay(GameResult::win);
    Wait(2);
    ASSERT_TRUE(hud->winGroup->activeSelf());
  }
  // The group's visibility and the HUD's own state must agree.
  bool PauseShown() { return hud->pauseGroup->activeSelf() && hud->pauseMenuOpen(); }

  testing_support::GameFixture game{"level_4"};
  GameControllerCanvas* hud = nullptr;
};

// The pause button shares a 0.8 s guard with the continue button. A click within it is refused, so
// quick double clicks can neither reopen nor close the menu.
TEST_F(GameControllerCanvasTest, PauseOpensOncePerGuardAndSlowsTheGameUntilClosed) {
  Play();
  // Without a player the button does nothing.
  ILevelPlayer* player = ILevelPlayer::instance();
  // The player is taken away only for this click and put back before any assertion, so a failure
  // cannot leave the game without one.
  ILevelPlayer::set_instance(nullptr);
  hud->Click_ActivatePauseMenu();
  game.Step();
  ILevelPlayer::set_instance(player);
  EXPECT_FALSE(hud->pauseMenuOpen());
  hud->Click_ActivatePauseMenu();
  Wait(0.3f);
  hud->Click_ActivatePauseMenu();  // within 0.8 s: only the click
  Wait(0.3f);
  EXPECT_TRUE(PauseShown());
  // Wait counts frames, so a time scale of 0.1 does not make the waits longer.
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  // A continue within the guard is refused too.
  hud->ContinueButtonClick();
  game.Step();
  EXPECT_TRUE(hud->pauseMenuOpen());
  // Even 30 s later the slow motion must not have eased back to normal.
  Wait(30);  // the slow motion holds
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.1f);
  hud->ContinueButtonClick();
  Wait(0.5f);
  EXPECT_FALSE(PauseShown());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

// A close asked for by the game must work only two frames after opening, where the continue button
// would still be refused, and must restore the time scale.
TEST_F(GameControllerCanvasTest, AGameAskedCloseIgnoresTheGuard) {
  Play();
  hud->Click_ActivatePauseMenu();
  game.Step(2);
  ASSERT_TRUE(hud->pauseMenuOpen());
  ILevelScreens::current()->ActivatePauseMenu(false, false);  // the scene stopping
  Wait(0.5f);
  EXPECT_FALSE(PauseShown());
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(GameControllerCanvasTest, VibrationToggleSwitchesTheStoredFlagAndTheSaveDocument) {
  struct Case {
    int stored, after;
    const char* colour;
  };
  // Only a stored 1 counts as on. The 7 is treated as off, so the toggle turns it into 1 and not
  // into 0.
  for (const Case& c : {Case{1, 0, "btn_red"}, Case{0, 1, "btn_green"}, Case{7, 1, "btn_green"}}) {
    Settings::SetInt("vibrateOn", c.stored);
    // Taken for each case, because the count keeps rising over the loop.
    const int rumbles = Haptics::requestCount();
    hud->ToggleEnableVibration();
    // The default of -5 matches no case, so a missing setting fails instead of passing as 0.
    EXPECT_EQ(Settings::GetInt("vibrateOn", -5), c.after) << c.stored;
    // Switching on says so with a medium rumble; switching off is silent.
    EXPECT_EQ(Haptics::requestCount(), rumbles + (c.after == 1 ? 1 : 0)) << c.stored;
    if (c.after == 1) EXPECT_EQ(Haptics::lastPreset(), HapticPreset::MediumImpact);
    EXPECT_EQ(GameData_v2::data->enableVibration, c.after == 1) << c.stored;
    const Color want = MAssets::colors.at(c.colour);
    const Color got = hud->vibrationToggleButtonImage->color;
    // Only the colour channels are compared; alpha is left out.
    EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b) << c.stored;
  }
}

// Each counter shows only when the level has such targets. The last case has enemies but no flags,
// and the position check after the loop depends on that state.
TEST_F(GameControllerCanvasTest, UpdateStatsShowsTheCountersTheLevelHas) {
  struct Case {
    int flags, activated, enemies, killed;
    bool flagsShown, enemiesShown;
    const char* flagsText;
    const char* enemiesText;
  };
  MGameController* m = MGameController::instance;
  // Read before any update, while the flags text is still at its own place.
  const Vec2 flagsAt = hud->flagsText->gameObject()->GetComponent<RectTransform>()->anchoredPosition();
  for (const Case& c : {Case{2, 1, 0, 0, true, false, "1/2", nullptr}, Case{1, 0, 3, 2, true, true, "0/1", "2/3"},
                        Case{0, 0, 3, 0, false, true, nullptr, "0/3"}}) {
    m->totalFlags = c.flags;
    m->activatedFlags = c.activated;
    m->totalEnemies = c.enemies;
    m->killedEnemies = c.killed;
    hud->UpdateStats();
    EXPECT_EQ(hud->flagsText->gameObject()->activeSelf(), c.flagsShown) << c.flags << c.enemies;
    EXPECT_EQ(hud->enemiesText->gameObject()->activeSelf(), c.enemiesShown) << c.flags << c.enemies;
    if (c.flagsText) EXPECT_EQ(hud->flagsText->text, c.flagsText);
    if (c.enemiesText) EXPECT_EQ(hud->enemiesText->text, c.enemiesText);
  }
  // Enemies alone take the flags' place.
  const Vec2 enemiesAt = hud->enemiesText->gameObject()->GetComponent<RectTransform>()->anchoredPosition();
  EXPECT_FLOAT_EQ(enemiesAt.y, flagsAt.y);
  // The shown numbers are one above the stored ones, so 2 of 2 reads 3/3.
  m->lifes = 2;
  m->maxLifes = 2;
  hud->UpdateStats();
  EXPECT_EQ(hud->lifesText->text, "3/3");
  EXPECT_EQ(hud->levelNameText->text, GameData::GetLevelName(m->levelInfo()));
}

// The bar moves towards its target over game time. With the time scale at 0 the frame time is
// zero, and the value must hold at 1 without becoming NaN.
TEST_F(GameControllerCanvasTest, HealthBarClampsEasesAndStopsWithoutNaNOnAPausedFrame) {
  UIHealthbar* bar = hud->healthbar.get();
  ASSERT_NE(bar, nullptr);
  // The strip's height is the value times this starting height, so a quarter of the health leaves
  // a quarter of the strip.
  const float fullHeight = bar->startSizeDelta.y;
  hud->SetHealthPercent(1.5f);
  EXPECT_FLOAT_EQ(bar->targetValue, 1.0f);
  hud->SetHealthPercent(0.25f);
  Time::set_timeScale(0);
  game.Step(5);
  EXPECT_FALSE(std::isnan(bar->value));
  EXPECT_FLOAT_EQ(bar->value, 1.0f);
  Time::set_timeScale(1);
  // Two frames are enough to move, but not enough to arrive.
  game.Step(2);
  EXPECT_LT(bar->value, 1.0f);
  EXPECT_GT(bar->value, 0.25f);
  Wait(2);
  EXPECT_FALSE(bar->calculate);
  // The easing stops once it is close to the target, so the value may rest up to about 0.01 away.
  EXPECT_NEAR(bar->value, 0.25f, 0.011f);
  EXPECT_NEAR(bar->healthbarStrip->sizeDelta().y, bar->value * fullHeight, 0.01f);
  EXPECT_TRUE(bar->stripImage->enabled());
  hud->SetHealthPercent(-1);
  Wait(2);
  // With no health left the strip's image is switched off entirely.
  EXPECT_FALSE(bar->stripImage->enabled());
}

// The ad service as the win screen sees it: requests wait for Answer, or
// are refused outright.
struct HeldAds : ILevelServices {
  std::vector<std::function<void(int)>> pending;
  bool take = true;
  int asked = 0;
  void ShowInterstitial(const std::string&) override {}
  bool ShowInterstitialWithReward(const std::string&, std::function<void(int)> cb) override {
    // Counted before the refusal, so refused requests are included in asked.
    ++asked;
    if (!take) return false;
    pending.push_back(std::move(cb));
    return true;
  }
  void ShowRewarded(const std::string& p, std::function<void(int)> cb) override { ShowInterstitialWithReward(p, cb); }
  void RequestReview() override {}
  void Answer(int result) {
    // The list is moved out before any callback runs, because a callback may ask for another video
    // and add to pending during the loop.
    auto waiting = std::move(pending);
    pending.clear();
    for (auto& cb : waiting) cb(result);
  }
};

// The win itself pays the plain reward; a watched video pays the same amount once more. Two
// presses while the video runs make one request, and a press after payment makes none.
TEST_F(GameControllerCanvasTest, TheDoubledRewardPaysOncePerWinScreen) {
  struct Case {
    int difficulty, winsBefore, reward, shown;
  };
  SO_LevelInfo* info = MGameController::instance->levelInfo();
  ASSERT_NE(info, nullptr);
  HeldAds ads;
  ILevelServices::Register(&ads);
  // First win at difficulty 1; a later win at difficulty 2 pays half of 2500.
  for (const Case& c : {Case{1, 0, 1200, 2400}, Case{2, 1, 1250, 2500}}) {
    info->difficutly = c.difficulty;
    // The level data carries over between the cases, so the wins only grow: 1 for the first case,
    // then 2 for the second. The count includes the win being shown.
    LevelData& data = LevelManager::GetData(info->levelID());
    if (data.state() == LevelState::Locked) data.Unlock();
    while (data.wins < c.winsBefore + 1) data.AddWin();
    ASSERT_EQ(GameData::GetLastReward(), c.reward);
    // Set to zero before the screen opens, so the balance afterwards is exactly what the video
    // paid.
    Economy::instance()->set_money(0);
    hud->ShowGameWinScreen();
    Wait(1);
    ads.asked = 0;
    hud->WinMenuRewarded();
    hud->WinMenuRewarded();  // the video is under way: ignored
    EXPECT_EQ(ads.asked, 1);
    ads.Answer(1);
    Wait(1);
    // The balance rises by 1200 while the reward text shows the doubled 2400; the second case
    // gives 1250 and 2500.
    EXPECT_EQ(Economy::instance()->money(), c.reward) << c.reward;
    EXPECT_EQ(hud->winGroupRewardText->text, GameData::GetFormatedMoneyText(c.shown));
    EXPECT_EQ(hud->moneyText->text, GameData::GetFormatedMoneyText(c.reward));
    hud->WinMenuRewarded();  // paid: once per screen
    EXPECT_EQ(ads.asked, 1);
    Wait(1);
    EXPECT_EQ(Economy::instance()->money(), c.reward);
  }
  // Must come before ads leaves scope, or the registry would keep a dangling pointer.
  ILevelServices::Unregister(&ads);
}

TEST_F(GameControllerCanvasTest, AFailedOrRefusedVideoOffersTheRewardAgain) {
  Win();
  HeldAds ads;
  ILevelServices::Register(&ads);
  const int money = Economy::instance()->money();
  hud->WinMenuRewarded();
  // A result of -1 reports a failed video: nothing is paid, an error dialog opens and the button
  // is released.
  ads.Answer(-1);
  Wait(0.5f);
  EXPECT_EQ(Economy::instance()->money(), money);
  EXPECT_FALSE(hud->isGettingRewarded);
  ASSERT_NE(DialogWindow::instance, nullptr);
  EXPECT_EQ(DialogWindow::instance->dialogText->text, MFormat::Localize("VIDEO_ERROR_TRY_LATER"));
  // A refused request never answers: the button is free again at once.
  ads.take = false;
  hud->WinMenuRewarded();
  EXPECT_FALSE(hud->isGettingRewarded);
  ads.take = true;
  hud->WinMenuRewarded();
  ads.Answer(1);
  Wait(0.5f);
  EXPECT_EQ(Economy::instance()->money(), money + GameData::GetLastReward());
  // Three requests: one failed, one refused and one paid.
  EXPECT_EQ(ads.asked, 3);
  ILevelServices::Unregister(&ads);
}

TEST_F(GameControllerCanvasTest, WinScreenTextsAndButtonsForAStreetLevel) {
  Win();
  EXPECT_TRUE(hud->winGroupRewardedButton->activeSelf());
  EXPECT_FALSE(hud->winGroupNextButton->gameObject()->activeSelf());
  EXPECT_EQ(hud->speedrunTimeText->text, MFormat::SecondsSpeedrun(ILevelScreens::lastLevelFinishTime));
  // Searching backwards from position 0 finds only a prefix, so the text must begin with the
  // localized label.
  EXPECT_EQ(hud->bestValueText->text.rfind(MFormat::Localize("ui.best"), 0), 0u);
  EXPECT_TRUE(game.log().Contains(MGameController::instance->levelInfo()->levelID() + " + "));
  EXPECT_FALSE(hud->multipliedReward);
}

TEST_F(GameControllerCanvasTest, TheLoseScreenHasNoRewardAndARefusedWayOutBringsTheScreenBack) {
  // Leftover text shows that the lose screen clears the field and does not merely leave it empty.
  hud->loseGroupRewardText->text = "old";
  MGameController::instance->EndGameplay(GameResult::lose);
  Wait(3);
  ASSERT_TRUE(hud->loseGroup->activeSelf());
  EXPECT_EQ(hud->loseGroupRewardText->text, "");
  // Back Alley is not a tutorial: Next leads nowhere, and the win screen returns.
  hud->loseGroup->SetActive(false);
  hud->ShowGameWinScreen();
  Wait(1);
  hud->WinMenuNext();
  // The screen hides at the press and returns only after the way out has been refused.
  EXPECT_FALSE(hud->winGroup->activeSelf());
  Wait(0.5f);
  EXPECT_TRUE(hud->winGroup->activeSelf());
}

// Counts the review requests the win screen makes.
struct ReviewCounter : ILevelServices {
  void ShowInterstitial(const std::string&) override {}
  bool ShowInterstitialWithReward(const std::string&, std::function<void(int)>) override { return true; }
  void ShowRewarded(const std::string&, std::function<void(int)>) override {}
  void RequestReview() override { ++asked; }
  int asked = 0;
};

// The levels list is rebuilt with exactly 15 and then 16 passed levels to test both sides of the
// limit.
TEST_F(GameControllerCanvasTest, TheWinScreenAsksForAReviewAtItsSmashOnlyAboveFifteenPassedLevels) {
  for (int passed : {15, 16}) {
    auto& levels = GameData_v2::data->levels;
    levels.clear();
    for (int i = 0; i < passed; ++i) {
      LevelData d("passed-" + std::to_string(i));
      // One win is enough for a level to count as passed.
      d.wins = 1;
      levels.push_back(d);
    }
    ReviewCounter counter;
    ILevelServices::Register(&counter);
    hud->ShowGameWinScreen();
    Wait(0.8f);
    EXPECT_EQ(counter.asked, 0) << passed;
    // At 60 frames a second the first wait is 48 frames and this one 6, so the request must fall
    // between 0.8 s and 0.9 s after the screen opens.
    Wait(0.1f);
    EXPECT_EQ(counter.asked, passed > 15 ? 1 : 0) << passed;
    ILevelServices::Unregister(&counter);
  }
}

TEST_F(GameControllerCanvasTest, RestartLeavesAfterAThirdOfASecondAndMenuAtOnce) {
  Win();
  // The init line in the log counts level starts; comparing with this number ignores the starts
  // before it.
  const int loads = game.log().Count("GM_Game Init!");
  hud->WinMenuRestart();
  EXPECT_FALSE(hud->winGroup->activeSelf());
  Wait(0.25f);
  EXPECT_EQ(game.log().Count("GM_Game Init!"), loads);
  // Brings the total to 24 frames, or 0.4 s, just past the third of a second the restart waits.
  Wait(0.15f);
  EXPECT_EQ(game.log().Count("GM_Game Init!"), loads + 1) << "the level started again";

  Play();
  Win();
  hud->WinMenuMenu();
  // The menu has no such delay, so two frames are enough for it to start.
  game.Step(2);
  EXPECT_EQ(game.log().Count("GM_Menu Init!"), 1);
}

TEST_F(GameControllerCanvasTest, AFloatingTextFadesInDriftsFadesOutAndGoes) {
  UITextAutoFade* fade = hud->SpawnFadeText("+25", Color{1, 1, 0, 1}, 40);
  ASSERT_NE(fade, nullptr);
  // The reference turns false when the object is destroyed, so the end of the text can be checked
  // without touching a dead pointer.
  Ref<Object> obj(fade->gameObject());
  Text* text = obj->GetComponent<Text>();
  EXPECT_EQ(text->text, "+25");
  EXPECT_EQ(text->fontSize, 40);
  // It starts fully transparent although the colour passed in has an alpha of 1.
  EXPECT_FLOAT_EQ(text->color.a, 0);
  RectTransform* rect = obj->GetComponent<RectTransform>();
  const Vec2 start = hud->textSpawnAnchor->anchoredPosition();
  EXPECT_FLOAT_EQ(rect->anchoredPosition().y, start.y);
  struct Case {
    float at, alpha;  // seconds since the spawn; fade time 2 s
  };
  float now = 0;
  // The alpha rises to half at 0.3 s, is full in the middle and is back at half 0.3 s before the
  // end.
  for (const Case& c : {Case{0.3f, 0.5f}, Case{1.0f, 1.0f}, Case{1.7f, 0.5f}}) {
    Wait(c.at - now);
    now = c.at;
    EXPECT_NEAR(text->color.a, c.alpha, 0.03f) << c.at;
  }
  // The drift is 25 units downwards over the 2 s life, so at 1.7 s it is -21.25.
  EXPECT_NEAR(rect->anchoredPosition().y - start.y, -25 * 1.7f / 2, 0.5f);
  Wait(0.35f);  // 2.05 s: faded out, still there
  ASSERT_TRUE(obj);
  EXPECT_NEAR(text->color.a, 0, 0.01f);
  // At 2.15 s the object must be gone, shortly after the fade ends.
  Wait(0.1f);
  EXPECT_FALSE(obj);
}

}  // namespace
