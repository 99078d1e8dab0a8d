// The main menu of the real menu scene, booted headless on a fresh data
// folder with the manual clock.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/effects/EffectsManager.h"
#include "core/input/SwipeInput.h"
#include "core/app/Game.h"
#include "engine/Object.h"
#include "engine/World.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/audio/AudioSystem.h"
#include "engine/locale/Localization.h"
#include "levels/game/Economy.h"
#include "levels/game/MGame.h"
#include "online/Network.h"
#include "support/GameFixture.h"
#include "support/LocalHttpServer.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/menu/MainMenuCanvas.h"
#include "ui/menu/MenuLevelsCanvas.h"
#include "ui/menu/SocialMediaDisappearButton.h"
#include "ui/popups/RemoteImageLoader.h"
#include "ui/popups/SceneTransition.h"

using namespace engine;

namespace {

MFormat::ChatLine Line(const std::string& text, const std::string& user = "ann") {
  MFormat::ChatLine l;
  l.message = text;
  l.username = user;
  return l;
}

// A red 2x3 PNG.
std::string TinyPng() {
  static const unsigned char png[] = {
      0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
      0x00, 0x02, 0x00, 0x00, 0x00, 0x03, 0x08, 0x02, 0x00, 0x00, 0x00, 0x36, 0x88, 0x49, 0xd6, 0x00, 0x00, 0x00,
      0x10, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0x00, 0x44, 0x0c, 0x28, 0x14, 0x00, 0x44,
      0xd0, 0x05, 0xfb, 0xa4, 0xcf, 0xde, 0x80, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60,
      0x82};
  // The length is passed because the data holds zero bytes, where a plain C string would end.
  return std::string(reinterpret_cast<const char*>(png), sizeof(png));
}

// Boots the game at the main menu and gives the tests the live menu object. The chat history is
// static and outlives a menu, so it is cleared before and after each test; otherwise lines from
// one test would count in the next.
class MainMenuCanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    AudioSystem::Install();
    menu = MainMenuCanvas::inst;
    ASSERT_NE(menu, nullptr);
    MainMenuCanvas::ClearChatMessages();
    game.Step(30);  // past the menu's start guards
  }
  void TearDown() override { MainMenuCanvas::ClearChatMessages(); }
  // Turns seconds into whole frames at 60 a second: 0.2 gives 12 and 3.1 gives 186. Adding 0.5
  // rounds to the nearest frame, so a float product just under a whole number does not lose one.
  void Real(float seconds) { game.Step(static_cast<int>(seconds * 60 + 0.5f)); }
  testing_support::GameFixture game;
  MainMenuCanvas* menu = nullptr;
};

TEST_F(MainMenuCanvasTest, InitializeMakesTheFaderOnceAndFillsTheMenu) {
  SceneTransition* fader = SceneTransition::instance();
  ASSERT_NE(fader, nullptr);
  EXPECT_TRUE(game.log().Contains("Localization "));
  EXPECT_EQ(menu->gameVersionText->text, "0.1.0");
  EXPECT_EQ(menu->gameVersionNameText->text, Localization::Get("VER_NAME_0.1.0"));
  EXPECT_EQ(menu->gameVersionUpdateDescrText->text,
            MainMenuCanvas::GetStringByLinesSeparator(Localization::Get("VER_DESCR_0.1.0"), '|'));
  // The equality above would also hold if the text had no separator at all; a line break proves
  // that at least one was replaced.
  EXPECT_NE(menu->gameVersionUpdateDescrText->text.find('\n'), std::string::npos);
  EXPECT_EQ(menu->globalChatInputFieldPlaceholder->text, Localization::Get("global_chat"));
  EXPECT_EQ(menu->globaChatInputField->characterLimit, 150);
  // The fallback of 0 is what a missing key would read as, so a 1 has to come from a stored value.
  EXPECT_EQ(Settings::GetInt("purchase_stunt_stretch_0", 0), 1) << "first-run defaults written";
  EXPECT_TRUE(menu->mainMenuRootGO->activeSelf());
  EXPECT_EQ(game.log().Count("GM_Menu Init!"), 1);

  // A level and back: the same fader, faded out again by the new menu.
  MenuLevelsCanvas::instance->LoadLevel("level_0");
  Real(1.0f);
  ASSERT_EQ(World::current()->activeScene().name, "level_0");
  EXPECT_EQ(MainMenuCanvas::inst, nullptr) << "cleared with the menu";
  Game::LoadScene("main_menu");
  // The fixture's menu pointer still belongs to the first scene, so from here the new menu is
  // reached through inst.
  game.Step(2);
  ASSERT_NE(MainMenuCanvas::inst, nullptr);
  // Comparing addresses shows that the fader survived both scene changes and that the second menu
  // took it over instead of making its own.
  EXPECT_EQ(SceneTransition::instance(), fader);
  EXPECT_EQ(game.log().Count("GM_Menu Init!"), 2);
  Real(1.0f);
  EXPECT_FALSE(fader->isCovering());
  EXPECT_FALSE(fader->lerpGroup1->gameObject()->activeSelf());
}

TEST_F(MainMenuCanvasTest, GuardsOnTheRealClock) {
  MenuLevelsCanvas* levels = MenuLevelsCanvas::instance;
  // Counts are compared with this baseline, so openings logged earlier do not matter.
  const int opened = game.log().Count("MenuLevels Activate True");
  menu->CampaignButtonClick();
  Real(0.2f);
  menu->CampaignButtonClick();  // within 0.3 s
  EXPECT_EQ(game.log().Count("MenuLevels Activate True"), opened + 1);
  // Now 0.4 s after the accepted click but 0.2 s after the ignored one. The next click works only
  // if an ignored click does not restart the guard.
  Real(0.2f);
  menu->CampaignButtonClick();
  EXPECT_EQ(game.log().Count("MenuLevels Activate True"), opened + 2);
  EXPECT_TRUE(levels->menuIsActive);

  // The second mode: the badge once per 3 s, fading out 2 s of game time later.
  Object* badge = menu->miniModeComingSoon.get();
  menu->MiniModeButtonClick();
  Real(0.2f);
  EXPECT_TRUE(badge->activeSelf());
  // Holds the time of the last accepted press; an unchanged value later shows that a press was
  // ignored.
  const float pressed = menu->lastMiniModeTime;
  Real(0.5f);
  menu->MiniModeButtonClick();
  EXPECT_EQ(menu->lastMiniModeTime, pressed);
  Real(2.0f);
  EXPECT_FALSE(badge->activeSelf());
  // Brings the total since the first press to 0.2 + 0.5 + 2.0 + 0.5 = 3.2 s, just past the 3 s
  // limit. The ignored press at 0.7 s must not have moved that limit.
  Real(0.5f);
  menu->MiniModeButtonClick();
  EXPECT_GT(menu->lastMiniModeTime, pressed);

  // Swipes move between the groups; up and down do nothing.
  Real(0.3f);
  SwipeAction left;
  left.direction = SwipeDirection::Left;
  menu->OnSwipe(left);
  EXPECT_EQ(levels->currentGroupID, 1);
  // Group changes have a short guard of their own, so the wait makes sure that the up swipe is
  // ignored for its direction and not for its timing.
  Real(0.3f);
  SwipeAction up;
  up.direction = SwipeDirection::Up;
  menu->OnSwipe(up);
  EXPECT_EQ(levels->currentGroupID, 1);
  // No wait is needed before this swipe: the up swipe changed nothing, so it must not have started
  // the guard again.
  SwipeAction right;
  right.direction = SwipeDirection::Right;
  menu->OnSwipe(right);
  EXPECT_EQ(levels->currentGroupID, 0);
}

TEST_F(MainMenuCanvasTest, ChatKeepsTheNewest54AndGrowsTheContent) {
  menu->AddChatMessage(Line("hello"));
  // Taken with a single line as the base for the growth check below. The content is the text's
  // preferred height plus a fixed 50.
  const float oneLine = menu->chatContentRectT->sizeDelta().y;
  EXPECT_FLOAT_EQ(oneLine, menu->chatText->preferredHeight() + 50);
  // Starts at 1 because "hello" is already in the list: 1 + 53 lines make exactly 54, the limit,
  // with nothing dropped yet.
  for (int i = 1; i < 54; ++i) menu->AddChatMessage(Line("line " + std::to_string(i)));
  ASSERT_EQ(MainMenuCanvas::chatMessages.size(), 54u);
  EXPECT_GT(menu->chatContentRectT->sizeDelta().y, oneLine);
  menu->AddChatMessage(Line("the 55th"));
  ASSERT_EQ(MainMenuCanvas::chatMessages.size(), 54u);
  EXPECT_EQ(MainMenuCanvas::chatMessages.front(), MFormat::ChatMessage(Line("line 1")));
  EXPECT_EQ(MainMenuCanvas::chatMessages.back(), MFormat::ChatMessage(Line("the 55th")));
  // Lines from others show literally.
  menu->AddChatMessage(Line("<color=red>hi</color>", "<b>eve</b>"));
  // Both checks are needed: the escaped form must be there and the raw tag must not, or a player
  // could format text on other screens.
  EXPECT_NE(menu->chatText->text.find(MFormat::EscapeRichText("<color=red>hi</color>")), std::string::npos);
  EXPECT_EQ(menu->chatText->text.find("<color=red>hi"), std::string::npos);
  // Clearing does not redraw; the history outlives the menu.
  MainMenuCanvas::ClearChatMessages();
  EXPECT_TRUE(MainMenuCanvas::chatMessages.empty());
  // The label keeps its old text after the list is emptied, as it is rebuilt when a line is added.
  EXPECT_FALSE(menu->chatText->text.empty());
  // Goes through the network layer's screen interface instead of the menu object, and must reach
  // the same static list.
  Network::screens().addChatMessage(Line("kept"));
  EXPECT_EQ(MainMenuCanvas::chatMessages.size(), 1u);
}

TEST_F(MainMenuCanvasTest, ChatSendNeedsTextConnectionAndName) {
  struct Case {
    std::string text;
    bool connected;
    std::optional<std::string> name;
    bool sent;
  };
  // The first three rows each lack one condition, text, connection or name, and the last row meets
  // them all.
  const std::vector<Case> cases = {
      {"", true, "ann_1", false},
      {"hi", false, "ann_1", false},
      {"hi", true, std::nullopt, false},
      {"hi", true, "ann_1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text + (c.connected ? " online" : " offline"));
    Network::isConnected = c.connected;
    Network::username = c.name;
    // A successful send disables the button, so it is set again for each row to keep the rows
    // independent.
    menu->sendChatButton->interactable = true;
    menu->globaChatInputField->SetTextWithoutNotify(c.text);
    // Moves the clock on, so that a sound played now gets a later time than the one read below.
    game.Step(2);
    // The map holds the time at which a clip last played. A larger value after the call means that
    // the sound played.
    const float popped = EffectsManager::instance()->soundsPlayDelays["ui_pop_1"];
    menu->SendChatMessage();
    // The field is emptied by a send and keeps unsent text for another try. The row with empty
    // text is empty either way, hence the second condition.
    EXPECT_EQ(menu->globaChatInputField->text().empty(), c.sent || c.text.empty());
    EXPECT_EQ(EffectsManager::instance()->soundsPlayDelays["ui_pop_1"] > popped, c.sent);
    EXPECT_EQ(menu->sendChatButton->interactable, !c.sent);
  }
  // The sending row comes last, so the button is still disabled here and the wait tests its
  // return.
  Real(3.1f);
  EXPECT_TRUE(menu->sendChatButton->interactable) << "enabled again 3 s later";
  // The connection state is static and would carry over into later tests.
  Network::isConnected = false;
  Network::username.reset();
}

TEST_F(MainMenuCanvasTest, SocialButtonPaysOncePerKeyAndAlwaysOpensAndThanks) {
  auto* social = menu->videoButton->GetComponent<SocialMediaDisappearButton>();
  ASSERT_NE(social, nullptr);
  EXPECT_EQ(social->rewardText->text, "+5000");
  // Starting from zero makes the balance equal to the reward alone.
  Economy::instance()->set_money(0);
  social->OnClick();
  EXPECT_EQ(Economy::instance()->money(), 5000);
  // This stored flag marks the reward as paid; the second click below is refused money because of
  // it.
  EXPECT_EQ(Settings::GetInt("social_0", 0), 1);
  EXPECT_FALSE(social->aniamtedRectT->gameObject()->activeSelf());
  Real(0.1f);
  EXPECT_EQ(game.log().Count("Open URL: " + social->openLink), 1);
  // Total 2.9 s after the click, just before the thanks are due at 3 s; the next wait takes it to
  // 3.2 s.
  Real(2.8f);
  EXPECT_FALSE(DialogWindow::instance->canvasRoot->activeSelf());
  Real(0.3f);
  EXPECT_TRUE(DialogWindow::instance->canvasRoot->activeSelf());
  EXPECT_EQ(DialogWindow::instance->dialogText->text, Localization::Get("THANKS_FOR_FOLLOWING_ME"));
  // Closed so that the later check sees the window opened by the second click and not this one.
  DialogWindow::instance->HideWindow();

  // Another button with the same key, shown again: no money, still the link and the thanks.
  social->aniamtedRectT->gameObject()->SetActive(true);
  social->OnClick();
  EXPECT_EQ(Economy::instance()->money(), 5000);
  Real(3.2f);
  EXPECT_EQ(game.log().Count("Open URL: " + social->openLink), 2);
  EXPECT_TRUE(DialogWindow::instance->canvasRoot->activeSelf());

  // The plain link buttons open their settings half a second later.
  menu->SocialButton1Click();
  // At 0.4 s the link must still be waiting, and at 0.6 s it must have opened once.
  Real(0.4f);
  EXPECT_EQ(game.log().Count("Open URL: " + menu->socialLink1), 0);
  Real(0.2f);
  EXPECT_EQ(game.log().Count("Open URL: " + menu->socialLink1), 1);
}

TEST_F(MainMenuCanvasTest, StatusLineFollowsTheClientFiveTimesASecond) {
  Network::networkStatusText = "Players online: 7";
  Real(0.25f);
  EXPECT_EQ(menu->networkStatusText->text, "Players online: 7");
  Network::networkStatusText = "Connecting";
  // One frame after the change the next refresh is not due, so the old text shows that the status
  // is polled and not copied every frame.
  game.Step(1);
  EXPECT_EQ(menu->networkStatusText->text, "Players online: 7");
  Real(0.25f);
  EXPECT_EQ(menu->networkStatusText->text, "Connecting");
  Network::networkStatusText.clear();
}

TEST_F(MainMenuCanvasTest, PromotionDownloadsOverLoopbackAndKeepsTheOldImageOnFailure) {
  testing_support::LocalHttpServer http;
  http.routes["/good.png"] = {200, TinyPng()};
  // Begins with a valid image and exceeds the limit by that image's length, so size is the one
  // reason to refuse it.
  http.routes["/big.png"] = {200, TinyPng() + std::string(RemoteImageLoader::MaxBytes, '\0')};
  // Answered with status 200, so the failure has to come from the content and not from the HTTP
  // status.
  http.routes["/text.png"] = {200, "<html>not an image</html>"};
  http.Start();
  MGame* g = MGame::inst;
  ASSERT_NE(g, nullptr);
  g->remoteConfig.promo = false;
  menu->ShowPromotion();
  EXPECT_FALSE(menu->promoteGroupRectT->gameObject()->activeSelf());

  g->remoteConfig.promo = true;
  g->remoteConfig.promo_app_url = "https://example.com/app";
  g->remoteConfig.promo_icon = http.Url("/good.png");
  g->remoteConfig.promo_text = "Other game";
  g->remoteConfig.promo_text_descr = "Try it";
  menu->ShowPromotion();
  EXPECT_TRUE(menu->promoteGroupRectT->gameObject()->activeSelf());
  EXPECT_EQ(menu->promoteGameText->text, "Other game");
  EXPECT_EQ(menu->promoteGameTextDescr->text, "Try it");
  // The download finishes at a time the frame count does not fix, so frames are stepped until the
  // success line appears, up to 600. A failed download ends the loop too, and the next line then
  // stops the test.
  for (int i = 0; i < 600 && !game.log().Contains("DownloadImage 3"); ++i) game.Step(1);
  ASSERT_NE(menu->promoteGameImg->texture, nullptr);
  Texture* good = menu->promoteGameImg->texture;
  EXPECT_EQ(good->width(), 2);
  EXPECT_EQ(good->height(), 3);

  for (const std::string& bad : {std::string("/big.png"), std::string("/text.png")}) {
    SCOPED_TRACE(bad);
    // Counted before each attempt because the first failure leaves its line in the log; merely
    // looking for the text would end the second wait at once.
    const int before = game.log().Count("DownloadImage 2");
    g->remoteConfig.promo_icon = http.Url(bad);
    menu->ShowPromotion();
    for (int i = 0; i < 600 && game.log().Count("DownloadImage 2") == before; ++i) game.Step(1);
    EXPECT_TRUE(game.log().Contains("DownloadImage 2 Failed"));
    // The same pointer, not just an equal picture: a failed download must leave the shown texture
    // alone.
    EXPECT_EQ(menu->promoteGameImg->texture, good) << "the old image stays";
  }
  EXPECT_EQ(game.log().Count("DownloadImage 3"), 1);
  // The promoted app's link goes through the one opener.
  menu->promoteButton->Press();
  EXPECT_EQ(game.log().Count("Open URL: https://example.com/app"), 1);
  g->remoteConfig = GameRemoteConfig{};
}

TEST(RemoteImageLoaderTest, SizesAreReadBeforeDecoding) {
  int w = 0, h = 0;
  // Reads width and height from the header alone, without unpacking pixels.
  EXPECT_TRUE(RemoteImageLoader::ReadSize(TinyPng(), w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 3);
  // A PNG keeps its width in bytes 16 to 19, high byte first, so 0x1001 is 4096 + 1, one over the
  // limit. The small pixel data does not match that width, yet the error names the size, which
  // shows that the limit is tested before decoding.
  std::string huge = TinyPng();
  huge[16] = 0, huge[17] = 0, huge[18] = 0x10, huge[19] = 0x01;  // 4097 wide
  EXPECT_NE(RemoteImageLoader::Decode(huge, "huge").error.find("larger than 4096x4096"), std::string::npos);
  // A JPEG header: start of image, one application segment, a start of frame of 640x480.
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x11\x08\x01\xE0\x02\x80", 17);
  // A JPEG frame header stores height before width: 0x01E0 is 480 and 0x0280 is 640. Mixing up the
  // order would swap the two results. The explicit length of 17 keeps the zero bytes in the
  // string.
  EXPECT_TRUE(RemoteImageLoader::ReadSize(jpeg, w, h));
  EXPECT_EQ(w, 640);
  EXPECT_EQ(h, 480);
  // An unknown signature returns false instead of a guessed size.
  EXPECT_FALSE(RemoteImageLoader::ReadSize("GIF89a....", w, h));
  // Local files are refused by scheme, so a configured address cannot make the game read from
  // disk.
  EXPECT_FALSE(RemoteImageLoader::AllowedUrl("file:///etc/passwd"));
  EXPECT_TRUE(RemoteImageLoader::AllowedUrl("https://example.com/a.png"));
}

}  // namespace
