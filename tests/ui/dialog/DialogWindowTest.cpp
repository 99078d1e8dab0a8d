/*
 * Drives the dialog box of a booted game and checks its texts, its button rows, the answers it
 * reports and the money it takes. A test requests a dialog, steps past the fade, reads the box and
 * presses buttons through fed mouse input, so a press takes the same path as a player's. The
 * purchase tests also follow the balance in Economy and the stored settings. The order matters: a
 * dialog must settle before it is pressed, because input is blocked while it opens.
 */
#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SoftwareRasterizer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/audio/AudioSystem.h"
#include "core/util/MFormat.h"
#include "engine/ui/RectTransform.h"
#include "levels/game/Economy.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"

using namespace engine;

namespace {

// Gives each test a freshly booted game and a pointer to that game's dialog. The box belongs to
// the game, so the fixture does not destroy it.
class DialogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    // The captions are compared with English words such as YES and NO, so the language is fixed
    // before any dialog opens.
    Localization::SetLanguage("en");
    box = DialogWindow::instance;
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->canvasRoot);
    // The tests index these rows directly, so the sizes are asserted here and a changed template
    // fails in setup instead of reading past the end.
    ASSERT_EQ(box->doubleButtonGroup.buttons.size(), 2u);
    ASSERT_EQ(box->singleButtonGroup.buttons.size(), 1u);
    // Brings the sound side up outside a frame: a system added from inside
    // the frame's system loop is not safe yet.
    AudioSystem::Install();
  }
  // Past the fade and the input-blocking delay.
  void Settle() { game.Step(30); }
  // Clicks the centre of the button with the mouse. Down and up are fed in separate frames so the
  // game sees a press and then a release. The button has to be showing and past the input delay,
  // so call Settle first.
  void Press(DialogButton& b) {
    auto* rt = b.buttonComponent->GetComponent<RectTransform>();
    Vec3 c[4];
    rt->GetWorldCorners(c);
    Vec2 p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    Input::FeedMouseButton(0, true, p);
    game.Step();
    Input::FeedMouseButton(0, false, p);
    game.Step();
  }
  // Follows the canvas root's active flag, which stays on during the closing fade. A check for a
  // closed dialog therefore needs Settle after the press.
  bool Shown() const { return box->canvasRoot->activeSelf(); }
  bool TwoButtons() const { return box->doubleButtonGroup.groupRoot->activeSelf(); }
  // The index is not checked; it must lie within the row, 0 or 1 for the double group and 0 for
  // the single one.
  std::string Caption(DialogButtonGroup& g, int i) const { return g.buttons[static_cast<size_t>(i)].buttonText->text; }

  testing_support::GameFixture game;
  DialogWindow* box = nullptr;
};

TEST_F(DialogWindowTest, SimplePutsNoFirstAndYesSecond) {
  // Empty means that no answer has come yet, which a plain bool could not tell apart from a no.
  std::optional<bool> answer;
  DialogWindow::Simple("Leave the level?", [&](bool v) { answer = v; });
  Settle();
  ASSERT_TRUE(Shown());
  EXPECT_TRUE(TwoButtons());
  EXPECT_FALSE(box->singleButtonGroup.groupRoot->activeSelf());
  EXPECT_EQ(box->dialogText->text, "Leave the level?");
  EXPECT_EQ(Caption(box->doubleButtonGroup, 0), "NO");
  EXPECT_EQ(Caption(box->doubleButtonGroup, 1), "YES");
  EXPECT_EQ(box->doubleButtonGroup.buttons[0].buttonImage->color, box->defaultNoColor);
  EXPECT_EQ(box->doubleButtonGroup.buttons[1].buttonImage->color, box->defaultYesColor);
  Press(box->doubleButtonGroup.buttons[1]);
  // Checked before Settle, so the callback has to run within the two frames of the press and not
  // after the closing fade.
  EXPECT_EQ(answer, std::optional<bool>(true));
  Settle();
  EXPECT_FALSE(Shown());

  // Clearing the old answer keeps the earlier yes from being mistaken for a new one.
  answer.reset();
  DialogWindow::Simple("Again?", [&](bool v) { answer = v; });
  Settle();
  Press(box->doubleButtonGroup.buttons[0]);
  EXPECT_EQ(answer, std::optional<bool>(false));
  // A missing callback is skipped.
  DialogWindow::Simple("No one listens", nullptr);
  Settle();
  Press(box->doubleButtonGroup.buttons[1]);
  Settle();
  EXPECT_FALSE(Shown());
}

// The balance equals the price exactly, the lowest amount at which the question is asked instead
// of the notice.
TEST_F(DialogWindowTest, TryBuyItemAsksWhenAffordableAndPays) {
  Economy::instance()->set_money(250);
  std::optional<bool> bought;
  DialogWindow::TryBuyItem(250, "level.skyline", [&](bool v) { bought = v; });
  Settle();
  ASSERT_TRUE(TwoButtons());
  // Format fills the localized sentence with the item's display name, Skyline for level.skyline,
  // and the formatted price.
  EXPECT_EQ(box->dialogText->text, Localization::Format("DO_YOU_WANT_PURCHASE", "Skyline", MFormat::MoneyStr(250)));
  // No leaves the money alone.
  Press(box->doubleButtonGroup.buttons[0]);
  EXPECT_EQ(bought, std::optional<bool>(false));
  EXPECT_EQ(Economy::instance()->money(), 250);
  Settle();

  bought.reset();
  // The refused purchase left 250, so the same offer can be asked again; yes then takes the
  // balance to 0.
  DialogWindow::TryBuyItem(250, "level.skyline", [&](bool v) { bought = v; });
  Settle();
  Press(box->doubleButtonGroup.buttons[1]);
  EXPECT_EQ(bought, std::optional<bool>(true));
  EXPECT_EQ(Economy::instance()->money(), 0);
}

TEST_F(DialogWindowTest, NotEnoughMoneyShowsNoticeAndReportsFalse) {
  // One below the price of 250, the other side of the boundary.
  Economy::instance()->set_money(249);
  std::optional<bool> bought;
  DialogWindow::TryBuyItem(250, "level.skyline", [&](bool v) { bought = v; });
  Settle();
  EXPECT_FALSE(TwoButtons());
  EXPECT_TRUE(box->singleButtonGroup.groupRoot->activeSelf());
  EXPECT_EQ(box->dialogText->text, Localization::Get("NOT_ENOUGH_MONEY"));
  EXPECT_EQ(Caption(box->singleButtonGroup, 0), "OK");
  EXPECT_EQ(box->singleButtonGroup.buttons[0].buttonImage->color, box->defaultNeutralColor);
  // The notice alone reports nothing; false arrives when OK is pressed.
  EXPECT_FALSE(bought.has_value());
  Press(box->singleButtonGroup.buttons[0]);
  EXPECT_EQ(bought, std::optional<bool>(false));
  EXPECT_EQ(Economy::instance()->money(), 249);
}

// Affordability is judged when the question opens and again when yes is pressed. Here 300 covers
// the price at first, but only 100 is left at the press, so nothing is taken.
TEST_F(DialogWindowTest, YesChecksTheMoneyAgainAndNeverPaysWithMissingMoney) {
  Economy::instance()->set_money(300);
  std::optional<bool> bought;
  DialogWindow::TryBuyItem(300, "level.helipad", [&](bool v) { bought = v; });
  Settle();
  // Spent elsewhere while the question is open.
  Economy::instance()->set_money(100);
  Press(box->doubleButtonGroup.buttons[1]);
  EXPECT_EQ(Economy::instance()->money(), 100);
  // Accepts either no answer yet or false, since the notice is still waiting for its own button.
  EXPECT_NE(bought, std::optional<bool>(true));
  // The notice replaced the question and stays open despite the closing press.
  Settle();
  ASSERT_TRUE(Shown());
  EXPECT_FALSE(TwoButtons());
  EXPECT_EQ(box->dialogText->text, Localization::Get("NOT_ENOUGH_MONEY"));
  Press(box->singleButtonGroup.buttons[0]);
  // The answer to the original purchase comes through the notice's OK.
  EXPECT_EQ(bought, std::optional<bool>(false));
}

// The callback adds its bool to paid, so only a yes counts. One payment turns 1000 into 700; a
// second would leave 400 and raise paid to 2.
TEST_F(DialogWindowTest, SecondYesOfOneShowingPaysNothing) {
  Economy::instance()->set_money(1000);
  int paid = 0;
  DialogWindow::TryBuyItem(300, "level.helipad", [&](bool v) { paid += v; });
  Settle();
  // Two presses before the close fade ends: one purchase.
  auto yes = box->doubleButtonGroup.buttons[1].buttonComponent.get();
  // Invoking onClick directly skips the pointer path, so both calls land in the same frame without
  // waiting for input.
  yes->onClick.Invoke();
  yes->onClick.Invoke();
  Press(box->doubleButtonGroup.buttons[1]);
  EXPECT_EQ(paid, 1);
  EXPECT_EQ(Economy::instance()->money(), 700);
}

TEST_F(DialogWindowTest, GoodsStoredByTheCallbackLandWithThePayment) {
  Economy::instance()->set_money(1000);
  DialogWindow::TryBuyItem(300, "level.helipad", [&](bool v) {
    if (v) {
      // The callback runs inside an open settings transaction, so what it stores is committed
      // together with the reduced balance.
      EXPECT_TRUE(engine::Settings::InTransaction());
      engine::Settings::SetInt("bought-thing", 1);
    }
  });
  Settle();
  Press(box->doubleButtonGroup.buttons[1]);
  // The transaction must be closed again once the press is over, or later writes would join it.
  EXPECT_FALSE(engine::Settings::InTransaction());
  EXPECT_EQ(engine::Settings::GetInt("bought-thing"), 1);
  EXPECT_EQ(engine::Settings::GetInt(Economy::MoneyKey), 700);
}

// The first dialog's action opens a second one during the press that would close the first. The
// new dialog has to survive that close.
TEST_F(DialogWindowTest, ActionOpeningAnotherDialogKeepsItOpen) {
  bool second = false;
  box->ShowWindow("First", {DialogButtonSettings("Go on", Color::white(), [&] {
    box->ShowDefaultNotification("Second", "OK", [&] { second = true; });
  })});
  Settle();
  EXPECT_FALSE(TwoButtons());
  Press(box->singleButtonGroup.buttons[0]);
  Settle();
  ASSERT_TRUE(Shown());
  EXPECT_EQ(box->dialogText->text, "Second");
  // Full alpha shows that the first dialog's closing fade did not carry on over the second.
  EXPECT_NEAR(box->canvasRoot->GetComponent<CanvasGroup>()->alpha, 1, 1e-4f);
  Press(box->singleButtonGroup.buttons[0]);
  EXPECT_TRUE(second);
  Settle();
  EXPECT_FALSE(Shown());
}

// Two requests without a frame between them leave only the later one visible. A request with three
// buttons matches neither row, so the row showing before stays with its old captions.
TEST_F(DialogWindowTest, LastRequestOfAFrameWinsAndOddCountsKeepOldRow) {
  box->ShowWindow("one", {DialogButtonSettings("A", Color::white(), nullptr)});
  box->ShowWindow("two", {DialogButtonSettings("B", Color::white(), nullptr), DialogButtonSettings("C", Color::white(), nullptr)});
  Settle();
  EXPECT_EQ(box->dialogText->text, "two");
  EXPECT_TRUE(TwoButtons());
  EXPECT_EQ(Caption(box->doubleButtonGroup, 0), "B");
  // Three settings: the text changes over the row that was showing.
  box->ShowWindow("three", {DialogButtonSettings("x", Color::white(), nullptr),
                            DialogButtonSettings("y", Color::white(), nullptr),
                            DialogButtonSettings("z", Color::white(), nullptr)});
  Settle();
  EXPECT_EQ(box->dialogText->text, "three");
  EXPECT_TRUE(TwoButtons());
  // C belongs to the earlier two-button request; y would mean that the new settings had been
  // written into the row.
  EXPECT_EQ(Caption(box->doubleButtonGroup, 1), "C");
  // While it shows, nothing behind the box takes the pointer.
  EXPECT_NE(EventSystem::ObjectUnder({5, 5}), nullptr);
}

TEST_F(DialogWindowTest, PictureShowsTheBoxOverTheScene) {
  DialogWindow::Simple("Picture", nullptr);
  Settle();
  Surface pic;
  RenderSystem::current()->RenderToSurface(pic, 540, 960);
  auto rgb = [](uint32_t p) { return std::array<int, 3>{int((p >> 16) & 255), int((p >> 8) & 255), int(p & 255)}; };
  // The panel is light in the middle of the box, the buttons green and red.
  auto* boxRt = box->rectRoot->GetComponent<RectTransform>();
  Vec3 c[4];
  boxRt->GetWorldCorners(c);
  int midX = static_cast<int>((c[0].x + c[2].x) / 2);
  // The picture is 960 rows high and counts from the top, so this is 20 rows below the top edge of
  // the box.
  int topY = 960 - static_cast<int>(c[2].y) + 20;
  auto panel = rgb(pic.At(midX, topY));
  EXPECT_GT(panel[0], 200);
  EXPECT_GT(panel[1], 200);
  EXPECT_GT(panel[2], 200);
  auto at = [&](DialogButton& b) {
    auto* rt = b.buttonImage->GetComponent<RectTransform>();
    Vec3 q[4];
    rt->GetWorldCorners(q);
    // Left of the caption, inside the button.
    int x = static_cast<int>(q[0].x + 20), y = 960 - static_cast<int>((q[0].y + q[2].y) / 2);
    return rgb(pic.At(x, y));
  };
  auto no = at(box->doubleButtonGroup.buttons[0]);
  auto yes = at(box->doubleButtonGroup.buttons[1]);
  // A margin of 60 between the channels tells the hue without fixing an exact colour.
  EXPECT_GT(no[0], no[1] + 60);    // red
  EXPECT_GT(yes[1], yes[0] + 60);  // green
  // Outside the box the scene is dimmed.
  auto corner = rgb(pic.At(5, 5));
  EXPECT_LT(corner[0] + corner[1] + corner[2], 3 * 120);
}

}  // namespace
