// The scene fader and the popups, made from their templates in the real game
// booted headless, on the manual clock.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/util/MExt.h"
#include "core/util/MFormat.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/locale/Localization.h"
#include "engine/ui/CanvasGroup.h"
#include "online/Network.h"
#include "support/GameFixture.h"
#include "ui/menu/SettingsUI.h"
#include "ui/popups/AccountUI.h"
#include "ui/popups/EnterUsernameWindow.h"
#include "ui/popups/OverlayUI.h"
#include "ui/popups/RateDialog.h"
#include "ui/popups/SceneTransition.h"
#include "ui/popups/URIOpener.h"

using namespace engine;

namespace {

// Boots the game once per test, so popups made by one test are gone in the next. Static hooks and
// the time scale are not part of it and are put back separately.
class PopupsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    Localization::SetLanguage("en");
    AudioSystem::Install();
  }
  // The hook is static, and the tests fill it with lambdas that refer to their own locals.
  // Dropping it keeps a later fade from calling into a test that has ended.
  void TearDown() override { SceneTransition::showInterstitial = nullptr; }
  // Copies a template and finds the wanted component on the copy, on its root or a child, inactive
  // ones included since popups may start hidden. Returns null when the template, the copy or the
  // component is missing, so callers check the result before using it.
  template <typename T>
  T* Make(const std::string& path) {
    Object* proto = Resources::LoadTemplate(path);
    if (!proto) return nullptr;
    Object* o = Object::Instantiate(proto);
    return o ? o->GetComponentInChildren<T>(true) : nullptr;
  }
  // Seconds of real time on 60 Hz frames.
  void Real(float seconds) { game.Step(static_cast<int>(seconds * 60 + 0.5f)); }
  testing_support::GameFixture game;
};

// Needs no booted game, because the check looks at nothing but the text of the link.
TEST(URIOpenerTest, OnlyWebPagesAndTheStorePageOpen) {
  struct Case {
    std::string url;
    bool allowed;
  };
  const std::vector<Case> cases = {
      {"https://example.com/page", true},
      {"http://example.org/", true},
      {"HTTPS://example.net/x?y=1", true},
      {"market://details?id=com.ragline.tumbler.game", true},
      {"market://search?q=x", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"https:example.com", false},
      {"example.com", false},
      {"", false},
      {"https://example.com/\n", false},
      {std::string("https://example.com/\0x", 22), false},
      {"https://example.com/\x7f", false},
      {"https://example.com/" + std::string(2028, 'a'), true},
      {"https://example.com/" + std::string(2029, 'a'), false},
  };
  // The address is cut to 60 characters in the message so that a failure in the long cases stays
  // readable.
  for (const auto& c : cases) EXPECT_EQ(URIOpener::IsAllowed(c.url), c.allowed) << c.url.substr(0, 60);
}

TEST_F(PopupsTest, RefusedLinksAreLoggedAndHeadlessLinksOnlyLogged) {
  EXPECT_FALSE(URIOpener::OpenURI("file:///etc/passwd"));
  EXPECT_EQ(game.log().Count("URIOpener: refused link 'file:///etc/passwd'"), 1);
  // Without a display the accepted link still returns true, and the log line is the only trace of
  // it.
  EXPECT_TRUE(URIOpener::OpenURI("https://example.com/a"));
  EXPECT_EQ(game.log().Count("Open URL: https://example.com/a"), 1);
  // The client's link opener is this one too.
  Network::screens().openURL("javascript:x");
  EXPECT_EQ(game.log().Count("URIOpener: refused link 'javascript:x'"), 1);
}

TEST_F(PopupsTest, FaderCoversInRealTimeBlocksInputAndCompletesInOrder) {
  SceneTransition* fader = Make<SceneTransition>("UI/SceneTransition");
  ASSERT_NE(fader, nullptr);
  fader->Initialize();
  EXPECT_EQ(SceneTransition::instance(), fader);
  std::vector<std::string> order;
  // Ads and completions go into one list, so a single compare checks their order as well as their
  // number.
  SceneTransition::showInterstitial = [&](const std::string& p) { order.push_back("ad:" + p); };
  Time::set_timeScale(0);  // real time runs on

  // A fade takes about half a second. After 0.25 s, which is 15 frames, the alpha is near 0.5;
  // another 18 frames make 0.55 s, just past the end.
  fader->Activate(true, [&] { order.push_back("covered"); });
  EXPECT_TRUE(fader->lerpGroup1->gameObject()->activeSelf());
  EXPECT_TRUE(fader->raycastTarget->raycastTarget) << "input blocked from the start";
  Real(0.25f);
  EXPECT_NEAR(fader->lerpGroup1->alpha, 0.5f, 0.05f);
  EXPECT_TRUE(order.empty());
  Real(0.3f);
  EXPECT_TRUE(fader->isCovering());
  // Covering asks for no ad; the list holds the completion alone.
  EXPECT_EQ(order, std::vector<std::string>{"covered"});
  EXPECT_FALSE(fader->isFading());

  fader->Activate(false, [&] {
    order.push_back("uncovered");
    // The fader is already off when the completion runs.
    EXPECT_FALSE(fader->lerpGroup1->gameObject()->activeSelf());
  });
  Real(0.25f);
  EXPECT_NEAR(fader->lerpGroup1->alpha, 0.5f, 0.05f);
  EXPECT_TRUE(fader->raycastTarget->raycastTarget) << "still blocked while fading out";
  Real(0.3f);
  EXPECT_FALSE(fader->raycastTarget->raycastTarget);
  // The ad is asked for after the uncovering has ended and its completion has run.
  EXPECT_EQ(order, (std::vector<std::string>{"covered", "uncovered", "ad:interstitial_default"}));
  Time::set_timeScale(1);
}

TEST_F(PopupsTest, ANewFadeDropsTheRunningOnesCompletionAndInterstitial) {
  SceneTransition* fader = Make<SceneTransition>("UI/SceneTransition");
  ASSERT_NE(fader, nullptr);
  fader->Initialize();
  int ads = 0, outDone = 0, inDone = 0;
  SceneTransition::showInterstitial = [&](const std::string&) { ++ads; };
  fader->Activate(false, [&] { ++outDone; });
  // Stops well short of the half second, so the first fade is still running when the next call
  // replaces it.
  Real(0.2f);
  fader->Activate(true, [&] { ++inDone; });
  // Long enough for both fades to have ended, so a completion or ad left over from the dropped one
  // would have shown up by now.
  Real(1.0f);
  EXPECT_EQ(outDone, 0);
  EXPECT_EQ(ads, 0);
  EXPECT_EQ(inDone, 1);
  EXPECT_TRUE(fader->isCovering());
  // A completion that starts the next fade keeps that one running.
  fader->Activate(true, [&] { fader->Activate(false, [&] { ++outDone; }); });
  // The cover ends after about 0.5 s and its completion starts the second fade, which is barely
  // under way at 0.6 s. By 1.2 s that one has ended too.
  Real(0.6f);
  EXPECT_TRUE(fader->isFading());
  Real(0.6f);
  EXPECT_EQ(outDone, 1);
  EXPECT_EQ(ads, 1);
  // Without the ad side the ask is logged.
  SceneTransition::showInterstitial = nullptr;
  // No completion is passed either, and the ad is still asked for.
  fader->Activate(false);
  Real(0.6f);
  EXPECT_EQ(game.log().Count("interstitial asked for \"interstitial_default\""), 1);
}

TEST_F(PopupsTest, SettingsShowTwicePlaysOnceAndClosingAfterAChangeWritesTheSave) {
  SettingsUI* s = SettingsUI::instance;
  ASSERT_NE(s, nullptr);
  ASSERT_TRUE(s->window && s->vibrationToggle && s->bloodToggle && s->stiffnessToggle && s->closeButton);
  // Holds a value per clip that rises when the clip plays, so an unchanged value means that
  // nothing was played.
  auto& played = EffectsManager::instance()->soundsPlayDelays;
  game.Step(2);
  const float before = played["swoosh"];
  s->Show(true);
  const float first = played["swoosh"];
  EXPECT_GT(first, before);
  game.Step(2);  // past the same-frame throttle of one clip
  s->Show(true);
  EXPECT_EQ(played["swoosh"], first) << "the second show plays nothing";
  EXPECT_TRUE(s->window->gameObject()->activeSelf());
  EXPECT_TRUE(s->background->enabled());
  EXPECT_EQ(s->bloodToggle->isOn(), GameData_v2::data->enableBlood);

  // Closing without a change writes nothing.
  const auto path = game.dataDir() / "data.txt";
  // With the old save gone, the file can only exist again if closing the window wrote it.
  std::filesystem::remove(path);
  s->closeButton->Press();
  // Waits for a save in progress first; without that, the file could be missing just because the
  // write had not finished.
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  EXPECT_FALSE(s->isShown);
  EXPECT_FALSE(std::filesystem::exists(path));

  s->Show(true);
  // The test flips whatever value is current, so it does not depend on the default. If blood was
  // on, the save must contain "enableBlood":false.
  const bool blood = GameData_v2::data->enableBlood;
  s->bloodToggle->set_isOn(!blood);
  // The toggle changes the data in memory at once; the file is written on closing.
  EXPECT_EQ(GameData_v2::data->enableBlood, !blood);
  s->stiffnessToggle->set_isOn(!s->stiffnessToggle->isOn());
  s->Show(false);
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find(std::string("\"enableBlood\":") + (!blood ? "true" : "false")), std::string::npos)
      << text.str();
}

TEST_F(PopupsTest, AccountTextsAreExactAndNamesShowLiterally) {
  AccountUI* a = Make<AccountUI>("UI/AccountWindow");
  ASSERT_NE(a, nullptr);
  // The account state is static and has to be set before Init, which already builds the signed-in
  // line from it. The tags in the name show whether it is escaped.
  Network::username = "<b>bob</b>";
  Network::accountID = 1234567;
  Network::userRole = UserRole::Moderator;
  a->Init();
  EXPECT_EQ(a->logedInAsText->text, "<color=#FFFFFF80>" + Localization::Get("ui.loged_in_as") + "</color>\n" +
                                        MFormat::EscapeRichText("<b>bob</b>"));
  a->Show(true);
  EXPECT_TRUE(a->window->gameObject()->activeSelf());
  EXPECT_EQ(a->usernameText->text,
            Localization::Format("ui.username_status", MFormat::EscapeRichText("<b>bob</b>")) + "\n" +
                Localization::Format("ui.account_id_status", MFormat::AccountID(1234567)) + "\n" +
                Localization::Get("ui.role") + " " +
                MExt::Color(MFormat::UserRoleStr(UserRole::Moderator), MFormat::roleColors[UserRole::Moderator]));
  // Looks at the text as displayed, in addition to the stored string compared above.
  EXPECT_EQ(a->usernameText->shownText().find("<b>"), std::string::npos);
  a->closeButton->Press();
  EXPECT_FALSE(a->isShown);
  EXPECT_FALSE(a->window->gameObject()->activeSelf());
  // Puts the static account state back so that the next test starts signed out.
  Network::username.reset();
  Network::accountID = 0;
  Network::userRole = UserRole::None;
}

TEST_F(PopupsTest, UserNameRules) {
  struct Case {
    std::string name;
    std::string refusal;
  };
  // An empty refusal means the name is accepted. Names of 4 to 30 units pass if they hold only
  // letters, digits and underscores. Length is judged before characters: "a" with the emoji is 1 +
  // 2 = 3 units and too short, while "ab" with it reaches 4 and is refused for its characters
  // instead.
  const std::vector<Case> cases = {
      {"", "username_cant_be_empty"},
      {"abc", "username_too_short"},
      {"abcd", ""},
      {std::string(30, 'a'), ""},
      {std::string(31, 'a'), "username_too_long"},
      {"ab cd", "username_invalid_characters"},
      {"name-1", "username_invalid_characters"},
      {"Big_Name_09", ""},
      // A character outside the basic plane counts two UTF-16 units.
      {"a\U0001F600", "username_too_short"},
      {"ab\U0001F600", "username_invalid_characters"},
      {std::string(29, 'a') + "\U0001F600", "username_too_long"},
  };
  for (const auto& c : cases) EXPECT_EQ(EnterUsernameWindow::CheckName(c.name), c.refusal) << c.name;
}

TEST_F(PopupsTest, NameWindowFiltersTypingShowsRefusalsAndServerCodes) {
  EnterUsernameWindow* w = Make<EnterUsernameWindow>("UI/EnterUsernameWindow");
  ASSERT_NE(w, nullptr);
  EXPECT_FALSE(w->isShown());
  w->Show(true);
  EXPECT_TRUE(w->isShown());
  EXPECT_EQ(game.log().Count("Show True False"), 1);
  ASSERT_TRUE(w->usernameInput->onValidateInput);
  // The typing filter returns the character to keep it and 0 to drop it.
  EXPECT_EQ(w->usernameInput->onValidateInput("", 0, 'a'), 'a');
  EXPECT_EQ(w->usernameInput->onValidateInput("", 0, ' '), 0u);
  EXPECT_EQ(w->usernameInput->onValidateInput("", 0, 0x1F600), 0u);

  // Sets the text directly, so the space gets past the typing filter and the check behind the
  // apply button has to catch it. With 4 characters the text is long enough, which leaves the
  // space as the reason for refusal.
  w->usernameInput->SetTextWithoutNotify("ab c");
  w->applyButton->Press();
  EXPECT_EQ(w->usernameSuccessText->text, Localization::Get("username_invalid_characters"));
  EXPECT_EQ(w->usernameSuccessText->color, w->failedColor);
  // The refusal fades after 2 s, over 1 s, on real time.
  Time::set_timeScale(0);
  // 1.9 s is just before the fade begins at 2 s. The next 1.2 s lead to 3.1 s, just after it ends
  // at 3 s.
  Real(1.9f);
  EXPECT_FLOAT_EQ(w->usernameSuccessText->color.a, 1);
  Real(1.2f);
  EXPECT_FLOAT_EQ(w->usernameSuccessText->color.a, 0);
  Time::set_timeScale(1);

  // The message before has faded to alpha 0, so this also checks that a new result makes the text
  // visible again. The name comes back escaped.
  w->HandleResult(EnterUsernameWindow::UsernameAlreadyTaken, "<i>x</i>");
  EXPECT_EQ(w->usernameSuccessText->text,
            Localization::Format("ui.username_already_taken", MFormat::EscapeRichText("<i>x</i>")));
  EXPECT_FLOAT_EQ(w->usernameSuccessText->color.a, 1);
  // A code without a message of its own falls back to the unknown error text.
  w->HandleResult(3, "x");
  EXPECT_EQ(w->usernameSuccessText->text, Localization::Get("msg.unknown_error"));
  w->Show(false);
  EXPECT_FALSE(w->window->gameObject()->activeSelf());
}

TEST_F(PopupsTest, ToastRestartsOnANewCall) {
  OverlayUI* o = OverlayUI::inst;
  ASSERT_NE(o, nullptr) << "the bootstrap initialises the overlay";
  CanvasGroup* g = o->thanksForAdsGroup.get();
  EXPECT_FLOAT_EQ(g->alpha, 0);
  Time::set_timeScale(0);
  o->ShowThanksForAds("Thanks!");
  EXPECT_EQ(o->thanksForAdsText->text, "Thanks!");
  Real(1.0f);
  EXPECT_NEAR(g->alpha, 1, 0.02f);
  // The first toast has now run for 3 s and is still up when the second call arrives. The alpha
  // must drop to 0 at once and rise again.
  Real(2.0f);
  o->ShowThanksForAds("Again");
  EXPECT_FLOAT_EQ(g->alpha, 0);
  Real(0.5f);
  EXPECT_GT(g->alpha, 0.2f);
  EXPECT_LT(g->alpha, 0.95f);
  // This is 6.9 s after the first call, when its own run would have been over, so a visible toast
  // proves that the timing started afresh.
  Real(3.4f);  // 3.9 s after the restart: shown, not yet fading
  EXPECT_NEAR(g->alpha, 1, 0.02f);
  Real(1.2f);
  EXPECT_NEAR(g->alpha, 0, 0.02f);
  Time::set_timeScale(1);
}

TEST_F(PopupsTest, ThreeStarsLightInTurnFiveOpenTheStore) {
  // Star indexes count from 0, so 2 means three stars and 4 means five. The order matters: the log
  // is shared by both rounds, and the first must find no store link in it before the second adds
  // one.
  for (int starID : {2, 4}) {
    SCOPED_TRACE(starID);
    // A new dialog per round, because a dialog accepts a single rating.
    RateDialog* r = Make<RateDialog>("UI/RateDialog");
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->stars.size(), 5u);
    r->Activate(true);
    r->HandleStarClick(starID);
    r->HandleStarClick(0);  // one rating only
    for (int i = starID + 1; i < 5; ++i) EXPECT_EQ(r->stars[i]->color, r->disabledColor) << i;
    game.Step(1);
    int lit = 0;
    // Counts the stars lit after one frame. Fewer than starID + 1 means they do not all light
    // together; 0.3 s later they are all lit.
    for (int i = 0; i <= starID; ++i) lit += r->stars[i]->color == r->enabledColor;
    EXPECT_LT(lit, starID + 1) << "stars light one after another";
    Real(0.3f);
    for (int i = 0; i <= starID; ++i) EXPECT_EQ(r->stars[i]->color, r->enabledColor) << i;
    EXPECT_EQ(game.log().Count("Open URL: market://details?id=com.ragline.tumbler.game"), starID == 4 ? 1 : 0);
    Real(1.0f);
    EXPECT_TRUE(r->thanksGroup->activeSelf());
  }
}

}  // namespace
