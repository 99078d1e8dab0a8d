// Ads through AdManager on the booted game, on a stepped clock. The
// mediation manager is the phone SDK: the gates and refusals use a fake one,
// the placeholder and the thanks our local one.
#include "online/AdManager.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/locale/Localization.h"
#include "levels/game/Economy.h"
#include "levels/game/GameController.h"
#include "levels/game/MGame.h"
#include "levels/seams/ILevelServices.h"
#include "online/BaseAdProvider.h"
#include "online/MediationAdProvider.h"
#include "online/StubAdManager.h"
#include "online/services/AdPlaceholderScreen.h"
#include "online/services/IAdMediationManager.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/popups/OverlayUI.h"

namespace {

using testing_support::GameFixture;

// The manager itself belongs to the unique_ptr the factory hands out, so it keeps only a pointer
// to a State on the test's stack. The test steers the fake and counts its shows through that
// State, which must therefore outlive the game fixture.
struct FakeMediation : IAdMediationManager {
  struct State {
    bool ready = true;
    bool throws = false;
    int shows = 0;
    // Filled in by Subscribe and empty until then. Tests play the SDK's part by calling these
    // functions, so a test where no manager is built must check them before the call.
    AdMediationEvents events;
  };
  explicit FakeMediation(State* s) : state(s) {}
  void SetEventsOnMainThread(bool) override {}
  void Subscribe(AdMediationEvents e) override { state->events = std::move(e); }
  bool IsReady(AdKind) override { return state->ready; }
  // A refusal throws before the count goes up, so shows holds accepted shows only.
  void Show(AdKind) override {
    if (state->throws) throw std::runtime_error("refused");
    ++state->shows;
  }
  State* state;
};

// Installs the fake for the fixture's life; null state: no manager is built.
struct UseFake {
  // Declare this before the GameFixture, so the factory is in place when the game boots. Locals
  // are destroyed in reverse, so the game is gone before the destructor takes the factory away.
  explicit UseFake(FakeMediation::State* s) {
    IAdMediationManager::SetFactory([s]() -> std::unique_ptr<IAdMediationManager> {
      if (!s) return nullptr;
      return std::make_unique<FakeMediation>(s);
    });
  }
  ~UseFake() { IAdMediationManager::SetFactory(nullptr); }
};

// The destructor removes the variable; it does not bring back a value that was set before. Only
// the name pointer is kept, so the name has to outlive the object, as a string literal does.
struct Env {
  Env(const char* name, const char* value) : name(name) { setenv(name, value, 1); }
  ~Env() { unsetenv(name); }
  const char* name;
};

// Real seconds go by in one-second frames.
void Seconds(GameFixture& game, float s) { game.Step(static_cast<int>(s), 1.0f); }

// A missing window and a missing text both read as an empty string, which lets a test compare with
// "" to say that no dialog is expected.
std::string DialogText() {
  if (!DialogWindow::instance || !DialogWindow::instance->dialogText) return "";
  return DialogWindow::instance->dialogText->text;
}

// Two gates are walked with one table: a quiet time after the start, and 80 s since the last show,
// whose time begins at 0. With the show at 82, the ask at 132 is only 50 s later and is held back,
// while 163 is 81 s later and goes through.
TEST(AdManagerTest, InterstitialsWaitOutTheStartAndTheSpacingOnRealTime) {
  FakeMediation::State fake;
  UseFake use(&fake);
  GameFixture game("main_menu");
  ASSERT_TRUE(game.booted()) << game.bootError();
  AdManager* ads = AdManager::inst();
  ASSERT_NE(ads, nullptr);
  struct Ask {
    float at;  // real seconds since start
    bool ready;
    int showsAfter;
    float lastShowAfter;
  };
  const Ask asks[] = {
      {10, true, 0, 0},     // ad-free after start
      {45, true, 0, 0},     // past the 40 s but within 80 s of the initial 0
      {79, true, 0, 0},
      {81, false, 0, 0},    // refused: the time stays, the next try goes through
      {82, true, 1, 82},
      {132, true, 1, 82},   // 50 s after the last one
      {163, true, 2, 163},
  };
  for (const Ask& a : asks) {
    SCOPED_TRACE(a.at);
    // The times in the table are absolute, so each row steps only the difference from the clock's
    // present value. Rows must stay in rising order, since a negative difference cannot turn the
    // clock back.
    Seconds(game, a.at - engine::Time::realtimeSinceStartup());
    fake.ready = a.ready;
    ads->ShowInterstitial("interstitial_default");
    EXPECT_EQ(fake.shows, a.showsAfter);
    // The refused ask at 81 must leave this at 0. Had it stored 81, the ask one second later would
    // be blocked by the spacing.
    EXPECT_NEAR(AdManager::lastInterstitialShowTime, a.lastShowAfter, 0.01f);
  }
}

// Every refusal is tried through both reward entry points. A new game and a new fake are made for
// each pass, so no dialog or kept callback carries over from the case before.
TEST(AdManagerTest, RefusedRewardRequestsShowTheDialogAndNeverCallBack) {
  struct Case {
    const char* name;
    bool built, ready, throws;
    const char* text;
  };
  const Case cases[] = {
      {"not loaded", true, false, false, "AD_IS_LOADING"},
      {"show fails", true, true, true, "AD_ERROR"},
      {"no manager", false, true, false, "AD_ERROR"},
  };
  for (const Case& c : cases) {
    for (bool rewarded : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (rewarded ? " rewarded" : " interstitial with reward"));
      FakeMediation::State fake;
      fake.ready = c.ready;
      fake.throws = c.throws;
      UseFake use(c.built ? &fake : nullptr);
      GameFixture game("main_menu");
      AdManager* ads = AdManager::inst();
      // The callback slot is a member of the concrete provider, so the cast is needed to see
      // whether a refused request left its callback behind.
      auto* mediation = dynamic_cast<MediationAdProvider*>(ads->provider.get());
      ASSERT_NE(mediation, nullptr);
      int calls = 0;
      auto callback = [&calls](int) { ++calls; };
      if (!c.built) {
        // Asked directly, the provider shows the message that AdManager turns into the AD_ERROR
        // text below. A request refused here must not keep the callback either.
        EXPECT_EQ(mediation->ShowRewarded("level_x2", callback), AdMessage::AdProviderNotInitialized);
        EXPECT_FALSE(mediation->OnRewardedCallback);
      }
      if (rewarded) ads->ShowRewarded("level_x2", callback);
      else ads->ShowInterstitialWithReward("level_x2", callback);
      game.Step(5);
      EXPECT_EQ(DialogText(), engine::Localization::Get(c.text));
      EXPECT_FALSE(mediation->OnRewardedCallback);
      // Late close events are sent after the refusal: a callback that was still held would now run
      // and raise calls. Without a manager nothing has subscribed, so the functions are empty and
      // calling them would throw.
      if (fake.events.interstitialClosed) fake.events.interstitialClosed();
      if (fake.events.rewardedClosed) fake.events.rewardedClosed();
      game.Step(3);
      EXPECT_EQ(calls, 0);
    }
  }
}

// The first ad is never closed, so its reward callback is still waiting when a plain interstitial
// follows. The close event carries no sign of which ad it belongs to, so the plain show has to
// drop the older callback.
TEST(AdManagerTest, APlainInterstitialNeverPaysAnEarlierRewardRequest) {
  FakeMediation::State fake;
  UseFake use(&fake);
  GameFixture game("main_menu");
  AdManager* ads = AdManager::inst();
  int paid = 0;
  ads->ShowInterstitialWithReward("outfit", [&paid](int r) { paid += r; });
  // Moves past the 80 s spacing so that the plain interstitial is let through. The reward request
  // above was made right after the boot and is not held by that gate.
  Seconds(game, 81);
  ads->ShowInterstitial("interstitial_default");
  // Both ads must really have been shown; otherwise nothing paid below would prove nothing.
  ASSERT_EQ(fake.shows, 2);
  fake.events.interstitialClosed();
  game.Step(2);
  EXPECT_EQ(paid, 0);
  // A reward request of its own is paid once when its ad closes.
  ads->ShowInterstitialWithReward("weapon", [&paid](int r) { paid += r; });
  fake.events.interstitialClosed();
  // The second close finds no callback left. If it paid again, the sum would be 2.
  fake.events.interstitialClosed();
  game.Step(2);
  EXPECT_EQ(paid, 1);
}

// Count and earnings add up over the impressions and are stored in the settings, while the overlay
// shows the running totals: 0.25 gives 0.250$, and 0.5 more gives 0.750$.
TEST(AdManagerTest, ThanksComeTwoRealSecondsAfterEachImpressionWithTheTotals) {
  FakeMediation::State fake;
  UseFake use(&fake);
  GameFixture game("main_menu");
  ASSERT_NE(OverlayUI::inst, nullptr);
  engine::Time::set_timeScale(0);  // paused game time does not hold the thanks back
  const std::pair<double, const char*> impressions[] = {{0.25, "0.250$"}, {0.5, "0.750$"}};
  int count = 0;
  for (auto [revenue, total] : impressions) {
    ++count;
    fake.events.interstitialImpression(revenue);
    game.Step(1, 1.0f / 60);  // the provider's queue hands it on
    game.Step(18, 0.1f);      // 1.8 s
    // About 1.82 s have gone by since the impression, so the old count must still stand. Three
    // more steps of 0.1 s bring it to about 2.12 s, past the two seconds.
    EXPECT_EQ(engine::Settings::GetInt("ads_total_count"), count - 1);
    game.Step(3, 0.1f);
    EXPECT_EQ(engine::Settings::GetInt("ads_total_count"), count);
    const std::string text = OverlayUI::inst->thanksForAdsText->text;
    // The colour tags are part of the search, so a bare digit elsewhere in the text, such as one
    // inside the earnings, cannot pass for the count.
    EXPECT_NE(text.find("<color=#FFEB04>" + std::to_string(count) + "</color>"), std::string::npos) << text;
    EXPECT_NE(text.find(std::string("<color=#FFEB04>") + total + "</color>"), std::string::npos) << text;
  }
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("ads_total_earned"), 0.75f);
  // The scale is set through a static call, so normal speed is put back for whatever runs next.
  engine::Time::set_timeScale(1);
}

// One tick runs the actions that were waiting when it began. The action added by b waits for the
// next tick, so an action that keeps adding itself cannot hold a tick forever, and the throwing
// third action does not keep c from running.
TEST(AdManagerTest, TheQueueRunsEverythingOnceLaterAdditionsNextTickAndSurvivesAThrow) {
  engine::LogCapture log;
  BaseAdProvider provider;
  std::vector<std::string> ran;
  provider.Enqueue([&] { ran.push_back("a"); });
  provider.Enqueue([&] {
    ran.push_back("b");
    provider.Enqueue([&] { ran.push_back("queued by b"); });
  });
  provider.Enqueue([] { throw std::runtime_error("boom"); });
  provider.Enqueue([&] { ran.push_back("c"); });
  provider.Tick();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_TRUE(log.Contains("Error executing queue: boom"));
  // Only the action queued by b is left; the one that threw has been taken out and is not tried
  // again.
  EXPECT_EQ(provider.QueuedCount(), 1u);
  provider.Tick();
  EXPECT_EQ(ran.back(), "queued by b");
  EXPECT_EQ(provider.QueuedCount(), 0u);
}

TEST(AdManagerTest, TheBaseProviderAnswersNone) {
  BaseAdProvider base;
  EXPECT_EQ(base.ShowInterstitial("interstitial_default"), AdMessage::None);
  // The callbacks are null, so the base class has to answer without calling them.
  EXPECT_EQ(base.ShowInterstitialWithReward("level_x2", nullptr), AdMessage::None);
  EXPECT_EQ(base.ShowRewarded("level_x2", nullptr), AdMessage::None);
}

// ---- our local ads ----

TEST(LocalAdsTest, ARewardedAdPaysOnlyWhenClosedAfterItsCountdown) {
  GameFixture game("main_menu");
  AdManager* ads = AdManager::inst();
  for (bool early : {true, false}) {
    SCOPED_TRACE(early ? "closed early" : "closed after the countdown");
    std::vector<int> results;
    // The callback holds a reference to results, which lives for one pass of the loop. The frames
    // stepped below let the queue deliver the answer before the vector goes away.
    ads->ShowRewarded("level_x2", [&results](int r) { results.push_back(r); });
    ASSERT_NE(AdPlaceholderScreen::current, nullptr);
    // Closing resets the static pointer, so the screen is remembered here for the steps that
    // follow.
    AdPlaceholderScreen* ad = AdPlaceholderScreen::current;
    EXPECT_TRUE(ad->closeButton->gameObject()->activeSelf());
    if (!early) game.Step(6, 1.0f);
    ad->closeButton->onClick.Invoke();
    EXPECT_EQ(AdPlaceholderScreen::current, nullptr);
    EXPECT_TRUE(results.empty());  // through the queue: a frame later
    game.Step(2);
    // Closing early reports -1 and closing after the countdown reports 1. Comparing the whole
    // vector also proves that the callback ran exactly once.
    EXPECT_EQ(results, std::vector<int>{early ? -1 : 1});
  }
}

// Unlike the rewarded ad, this one hides its close button until the countdown ends, and a direct
// Close before then leaves the screen up.
TEST(LocalAdsTest, AnInterstitialClosesOnlyAfterItsCountdownAndReportsItsRevenue) {
  Env revenue("TUMBLER_AD_REVENUE", "0.25");
  GameFixture game("main_menu");
  Seconds(game, 81);
  AdManager::inst()->ShowInterstitial("interstitial_default");
  AdPlaceholderScreen* ad = AdPlaceholderScreen::current;
  ASSERT_NE(ad, nullptr);
  EXPECT_FALSE(ad->closeButton->gameObject()->activeSelf());
  ad->Close();
  EXPECT_EQ(AdPlaceholderScreen::current, ad);
  // Three seconds are enough for the impression to pass the two-second delay of the thanks, so
  // count and revenue are stored while the ad is still open.
  game.Step(3, 1.0f);
  EXPECT_EQ(engine::Settings::GetInt("ads_total_count"), 1);
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("ads_total_earned"), 0.25f);
  game.Step(3, 1.0f);
  ASSERT_TRUE(ad->closeButton->gameObject()->activeSelf());
  ad->closeButton->onClick.Invoke();
  EXPECT_EQ(AdPlaceholderScreen::current, nullptr);
}

// A request refused before acceptance shows a dialog and never calls back. A failure after
// acceptance shows no dialog and reports -1, so the caller hears of it through the callback alone.
TEST(LocalAdsTest, FailuresBeforeAndAfterAcceptanceAndNoFill) {
  struct Case {
    const char* name;
    const char* var;
    const char* value;
    const char* dialog;  // "" for none
    std::vector<int> results;
  };
  const Case cases[] = {
      {"no fill", "TUMBLER_AD_NO_FILL", "1", "AD_IS_LOADING", {}},
      {"refused order", "TUMBLER_AD_FAILURE", "before", "AD_ERROR", {}},
      {"failed after acceptance", "TUMBLER_AD_FAILURE", "after", "", {-1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the game boots and removed only after the fixture is gone, so one case's variable
    // cannot reach the next.
    Env env(c.var, c.value);
    GameFixture game("main_menu");
    std::vector<int> results;
    AdManager::inst()->ShowRewarded("equipment", [&results](int r) { results.push_back(r); });
    game.Step(3);
    EXPECT_EQ(AdPlaceholderScreen::current, nullptr);
    // The first character decides: an empty string means that no dialog text is expected, and
    // other entries are keys to look up.
    EXPECT_EQ(DialogText(), *c.dialog ? engine::Localization::Get(c.dialog) : "");
    EXPECT_EQ(results, c.results);
  }
}

// The caller, not the ad code, adds the money, and only for a result of zero or more. From 1000, a
// finished ad gives 1000 + 250 = 1250; with no fill the callback does not pay and the amount stays
// at 1000.
TEST(LocalAdsTest, TheDoubleRewardThroughTheScreensSeamEndsAtTheAds) {
  for (bool noFill : {false, true}) {
    SCOPED_TRACE(noFill ? "no fill" : "filled");
    // The value "0" must count as filled, so the variable's mere presence does not switch ads off.
    Env env("TUMBLER_AD_NO_FILL", noFill ? "1" : "0");
    GameFixture game("main_menu");
    Economy* economy = Economy::instance();
    economy->set_money(1000);
    const int reward = 250;  // already paid by the win
    ILevelServices::current()->ShowInterstitialWithReward("level_x2", [economy, reward](int r) {
      if (r >= 0) economy->set_money(economy->money() + reward);
    });
    if (!noFill) {
      ASSERT_NE(AdPlaceholderScreen::current, nullptr);
      game.Step(6, 1.0f);
      AdPlaceholderScreen::current->closeButton->onClick.Invoke();
    } else {
      EXPECT_EQ(AdPlaceholderScreen::current, nullptr);
      EXPECT_EQ(DialogText(), engine::Localization::Get("AD_IS_LOADING"));
    }
    game.Step(2);
    EXPECT_EQ(economy->money(), noFill ? 1000 : 1250);
  }
}

// Here no test code asks for the ad: restarting the level is enough to bring it up once the
// spacing has passed.
TEST(LocalAdsTest, ASceneChangeAfterEightySecondsShowsTheAdThenTheThanks) {
  Env revenue("TUMBLER_AD_REVENUE", "0.125");
  GameFixture game("level_0");
  ASSERT_TRUE(game.booted()) << game.bootError();
  game.Step(10);
  EXPECT_EQ(AdPlaceholderScreen::current, nullptr);  // the level's own start was too early
  Seconds(game, 81);
  ASSERT_NE(GameController::instance, nullptr);
  GameController::instance->RestartLevel();
  game.Step(10);
  ASSERT_NE(AdPlaceholderScreen::current, nullptr);
  game.Step(3, 1.0f);
  EXPECT_EQ(engine::Settings::GetInt("ads_total_count"), 1);
  EXPECT_FLOAT_EQ(engine::Settings::GetFloat("ads_total_earned"), 0.125f);
  EXPECT_NE(OverlayUI::inst->thanksForAdsText->text.find("0.125$"), std::string::npos);
  // The text could be set while its group is still invisible, so the fade is checked as well.
  EXPECT_GT(OverlayUI::inst->thanksForAdsGroup->alpha, 0.5f);
}

}  // namespace

namespace {

TEST(AdManagerTest, BothManagersAreNamedSingletons) {
  GameFixture game("main_menu");
  ASSERT_NE(AdManager::inst(), nullptr);
  EXPECT_EQ(AdManager::inst()->gameObject()->name, "[Singleton] AdManager");
  // No factory is installed here, so this shows that the mediation provider is also the one used
  // with the local ads.
  EXPECT_NE(dynamic_cast<MediationAdProvider*>(AdManager::inst()->provider.get()), nullptr);
  StubAdManager* stub = StubAdManager::inst();
  ASSERT_NE(stub, nullptr);
  EXPECT_EQ(stub->gameObject()->name, "[Singleton] StubAdManager");
}

}  // namespace
