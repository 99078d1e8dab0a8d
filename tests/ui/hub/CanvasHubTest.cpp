/*
 * Checks how the hub switches between the stage control canvases, the in-game canvas and the panel
 * shown before play, with fades and delays measured in frames. The fixture instantiates the hub
 * template beside the game's own hub, gives it a small HUD and runs PreInitialize; the tests then
 * call the hub directly or through ILevelScreens and step the game to see the result. The static
 * links, the time scale, LevelController::instance and the registered screens outlive a single
 * call, so setup and teardown put them back. Sixty frames make one second.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "levels/LevelController.h"
#include "levels/stages/RunStageController.h"
#include "support/GameFixture.h"
#include "levels/seams/ILevelScreens.h"
#include "engine/ui/Text.h"
#include "levels/game/GameData.h"
#include "engine/Settings.h"
#include "ui/hub/CanvasController.h"
#include "ui/hud/GameControllerCanvas.h"
#include "levels/seams/IStageControls.h"

using namespace engine;

namespace {

// Owns the hub instance under test and, where a test builds one, a level object. The pointers to
// canvases and panels lead into the hub's own tree and end with it.
class CanvasHubTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    stage.Clear();
    stage.canClimb = true;
    Time::set_timeScale(1);
    // Must be read before the second hub exists, since that hub registers itself as the current
    // screens.
    before = ILevelScreens::current();
    Object* proto = Resources::LoadTemplate("UI/CanvasController");
    ASSERT_NE(proto, nullptr);
    root = Object::Instantiate(proto);
    ASSERT_NE(root, nullptr);
    hub = root->GetComponent<CanvasController>();
    ASSERT_NE(hub, nullptr);
    // The template's own in-game canvas and panel; a small HUD of our own.
    ASSERT_TRUE(hub->inGameCanvas && hub->beforeGameCanvas);
    canvas = hub->inGameCanvas.get();
    panel = hub->beforeGameCanvas.get();
    inGame = canvas->gameObject();
    beforeGame = panel->gameObject();
    // The HUD is attached to the hub before PreInitialize, so the hub has it from its first setup
    // on.
    hud = MakeScreen("GameControllerCanvas");
    Object* money = Object::Create("MoneyText", hud->transform());
    money->AddComponent<RectTransform>();
    hudCanvas = hud->AddComponent<GameControllerCanvas>();
    hudCanvas->moneyText = money->AddComponent<Text>();
    hub->gameControllerCanvas = hudCanvas;
    // Cleared before PreInitialize so that links set elsewhere do not steer this hub.
    CanvasController::links = {};
    hub->PreInitialize();
    game.Step(2);
  }
  void TearDown() override {
    CanvasController::links = {};
    Time::set_timeScale(1);
    // The pointer is dropped before the level it may refer to is destroyed.
    LevelController::instance = nullptr;
    if (level) Object::Destroy(level);
    if (root) Object::Destroy(root);
    // Gives the destroyed objects a frame to go before the game itself is torn down.
    game.Step();
  }
  // Builds a bare screen with the CanvasGroup that the fades and Alpha need.
  Object* MakeScreen(const std::string& name) {
    Object* o = Object::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<CanvasGroup>();
    return o;
  }
  // The panel's shop buttons show only when the panel shows at level start.
  bool ShopsShown() const { return panel->weaponMenuButton->activeSelf(); }
  // Past every 0.3 s fade.
  void Settle() { game.Step(30); }
  // Needs a CanvasGroup on the object; there is no null check.
  static float Alpha(Object* o) { return o->GetComponent<CanvasGroup>()->alpha; }
  // Reads the object's own flag, not its parents', so it stays true under a switched-off root.
  static bool On(Component* c) { return c->gameObject()->activeSelf(); }

  testing_support::GameFixture game;
  StageControlsStandIn& stage = StageControlsStandIn::Shared();
  ILevelScreens* before = nullptr;  // the game's own hub
  Object* root = nullptr;
  Object* level = nullptr;
  CanvasController* hub = nullptr;
  Object *inGame = nullptr, *beforeGame = nullptr, *hud = nullptr;
  GameControllerCanvas* hudCanvas = nullptr;
  InGameCanvas* canvas = nullptr;
  BeforeGameCanvas* panel = nullptr;
  std::string MoneyShown() const { return hudCanvas->moneyText->text; }
};

// Every control canvas of the template must be wired and must be the one its static instance
// names, even though the game's own hub was there first.
TEST_F(CanvasHubTest, TemplateWiresEveryControlCanvasAndPublishesThem) {
  EXPECT_EQ(CanvasController::instance, hub);
  EXPECT_EQ(RunStageCanvas::instance, hub->runStageCanvas.get());
  EXPECT_EQ(JumpStageCanvas::instance, hub->jumpStageCanvas.get());
  EXPECT_EQ(LadderStageCanvas::instance, hub->ladderStageCanvas.get());
  EXPECT_EQ(VehicleStageCanvas::instance, hub->vehicleStageCanvas.get());
  EXPECT_EQ(ShootModeCanvas::instance, hub->shootModeCanvas.get());
  auto* run = hub->runStageCanvas.get();
  ASSERT_NE(run, nullptr);
  EXPECT_TRUE(run->runStartButton && run->beforeRunGroup && run->runDirectionGroup && run->leftAngleButton &&
              run->rightAngleButton);
  ASSERT_TRUE(run->runStartButton->progressImage);
  EXPECT_TRUE(hub->jumpStageCanvas->jumpStartButton && hub->ladderStageCanvas->ladderJumpButton &&
              hub->vehicleStageCanvas->gasGroup && hub->shootModeCanvas->ammoText);
  // Screens this scene does not have are named in the log.
  EXPECT_TRUE(game.log().Contains("CanvasController: no weaponMenu in this scene; its screen is skipped"));
}

// Follows a swap in both directions. The incoming canvas fades in while the outgoing one stays
// active until its own fade ends, so for a while both are on.
TEST_F(CanvasHubTest, StageCanvasAndInGameCanvasSwapWithFades) {
  inGame->SetActive(true);
  Settings::SetString("current-special-equipment", "none");
  // Cleared so that a button found here afterwards can only come from a new redraw of the chooser.
  panel->choosedButton = nullptr;
  hub->ActivateRunStageCanvas(true);
  // Hiding the in-game canvas redraws the chooser first.
  ASSERT_NE(panel->choosedButton, nullptr);
  EXPECT_EQ(panel->choosedButton->equipmentName, "none");
  Object* run = hub->runStageCanvas->gameObject();
  EXPECT_TRUE(run->activeSelf());
  // The canvas is switched on at once but starts transparent.
  EXPECT_LT(Alpha(run), 0.05f);
  EXPECT_TRUE(inGame->activeSelf());
  // Input to the hiding canvas pauses for the first quarter of its fade.
  EXPECT_FALSE(inGame->GetComponent<CanvasGroup>()->blocksRaycasts);
  // Nine frames are 0.15 s, halfway through a 0.3 s fade, so the alpha must be strictly between
  // its ends.
  game.Step(9);
  EXPECT_GT(Alpha(run), 0.1f);
  EXPECT_LT(Alpha(run), 0.99f);
  EXPECT_TRUE(inGame->activeSelf());
  Settle();
  EXPECT_NEAR(Alpha(run), 1, 1e-4f);
  EXPECT_FALSE(inGame->activeSelf());
  EXPECT_TRUE(inGame->GetComponent<CanvasGroup>()->blocksRaycasts);

  Settings::SetString("current-special-equipment", "jetpack");
  panel->choosedButton = nullptr;
  hub->ActivateRunStageCanvas(false);
  // Showing the in-game canvas brings the chosen device's button, and does
  // not redraw the chooser.
  EXPECT_EQ(canvas->currentSpecialEquipmentActivateButton.get(), canvas->activateJetpackButton.get());
  // Still null, so the chooser was left alone in this direction.
  EXPECT_EQ(panel->choosedButton, nullptr);
  EXPECT_TRUE(inGame->GetComponent<CanvasGroup>()->blocksRaycasts);
  Settle();
  EXPECT_FALSE(run->activeSelf());
  EXPECT_TRUE(inGame->activeSelf());
  EXPECT_NEAR(Alpha(inGame), 1, 1e-4f);
}

// Starts with every control canvas on and expects all of them off right after the call, with no
// frame stepped. The device button is different: it fades and is checked only after Settle.
TEST_F(CanvasHubTest, ShowBeforeGameCanvasSwitchesEveryControlCanvasOffAtOnce) {
  for (Component* c : {static_cast<Component*>(hub->runStageCanvas.get()), static_cast<Component*>(hub->jumpStageCanvas.get()),
                       static_cast<Component*>(hub->ladderStageCanvas.get()),
                       static_cast<Component*>(hub->vehicleStageCanvas.get()),
                       static_cast<Component*>(hub->shootModeCanvas.get())})
    c->gameObject()->SetActive(true);
  canvas->activateParachuteButton->SetActive(true);
  hub->ShowBeforeGameCanvas();
  EXPECT_FALSE(On(hub->runStageCanvas.get()));
  EXPECT_FALSE(On(hub->jumpStageCanvas.get()));
  EXPECT_FALSE(On(hub->ladderStageCanvas.get()));
  EXPECT_FALSE(On(hub->vehicleStageCanvas.get()));
  EXPECT_FALSE(On(hub->shootModeCanvas.get()));
  EXPECT_TRUE(ShopsShown());
  EXPECT_TRUE(beforeGame->activeSelf());
  Settle();  // the device buttons have faded out
  EXPECT_FALSE(canvas->activateParachuteButton->activeSelf());
  // A later stage entry shows the panel without its shops.
  panel->weaponMenuButton->SetActive(false);
  panel->chooseSpecialClickButton->SetActive(false);
  hub->OnEnterInGameStage();
  EXPECT_FALSE(ShopsShown());
  EXPECT_TRUE(panel->chooseSpecialClickButton->activeSelf());
  EXPECT_FALSE(hub->beforeGameGroupHided);
}

TEST_F(CanvasHubTest, OnlyTheFirstStartInputOfAStageEntryHidesThePanel) {
  // The flag has to be false for the first hide to run; once it is set, later calls return without
  // starting a fade.
  hub->beforeGameGroupHided = false;
  beforeGame->SetActive(true);
  panel->ShowInGame(true);
  hub->HideBeforeGameGroup();
  EXPECT_TRUE(hub->beforeGameGroupHided);
  game.Step(9);
  // Remembers the half-faded alpha. A restarted fade would jump back up to 1, which the comparison
  // after the second call would catch.
  float mid = Alpha(beforeGame);
  EXPECT_LT(mid, 0.9f);
  hub->HideBeforeGameGroup();
  // No second fade: the alpha is not put back to 1.
  EXPECT_NEAR(Alpha(beforeGame), mid, 1e-4f);
  Settle();
  EXPECT_FALSE(beforeGame->activeSelf());
  // The panel's own hide faded its shop buttons.
  EXPECT_FALSE(ShopsShown());
}

// With no level there is no current stage to switch, so only the hub's own flag follows the calls
// and the run canvas keeps its state, even after 60 frames.
TEST_F(CanvasHubTest, CurrentStageControlsBeforeAnyStageDoNothing) {
  ASSERT_EQ(LevelController::instance, nullptr);
  Object* run = hub->runStageCanvas->gameObject();
  run->SetActive(true);
  hub->ActivateCurrentStageControlls(false);
  EXPECT_FALSE(hub->currentStageControllIsActive());
  EXPECT_TRUE(run->activeSelf());
  run->SetActive(false);
  hub->ActivateCurrentStageControlls(true);
  EXPECT_TRUE(hub->currentStageControllIsActive());
  game.Step(60);
  EXPECT_FALSE(run->activeSelf());
}

// Opening a shop hides the stage controls at once; closing it starts a delay of 0.4 s in game
// time, after which they fade in. Opening another shop during the delay cancels the return.
TEST_F(CanvasHubTest, ShopCloseBringsRunControlsBackAfterScaledDelayUnlessAnotherOpens) {
  level = Object::Create("Level");
  auto* lc = level->AddComponent<LevelController>();
  auto* runStage = level->AddComponent<RunStageController>();
  // The hub finds the controls to switch through the level's current stage, so both the stage and
  // the static instance must be set.
  lc->currentStage.stageController = runStage;
  LevelController::instance = lc;
  Object* run = hub->runStageCanvas->gameObject();
  run->SetActive(true);

  // A shop opens: off at once, without a fade.
  hub->ActivateCurrentStageControlls(false);
  EXPECT_FALSE(run->activeSelf());
  // It closes: never shown at once, and a paused game keeps it away.
  hub->ActivateCurrentStageControlls(true);
  EXPECT_FALSE(run->activeSelf());
  Time::set_timeScale(0);
  // A full second of frames at time scale 0 adds nothing to the delay.
  game.Step(60);
  EXPECT_FALSE(run->activeSelf());
  Time::set_timeScale(1);
  game.Step(20);  // 0.33 s
  EXPECT_FALSE(run->activeSelf());
  // The total since the game resumed is 26 frames, about 0.43 s.
  game.Step(6);  // past 0.4 s
  EXPECT_TRUE(run->activeSelf());
  game.Step(12);  // the 0.15 s fade is over
  EXPECT_NEAR(Alpha(run), 1, 1e-4f);

  // Closing, then opening another shop within 0.4 s keeps the controls off.
  hub->ActivateCurrentStageControlls(false);
  hub->ActivateCurrentStageControlls(true);
  // Twelve frames are 0.2 s, so the second shop opens while the return is still waiting. The 60
  // frames after it would expose a delay that had not been cancelled.
  game.Step(12);
  hub->ActivateCurrentStageControlls(false);
  game.Step(60);
  EXPECT_FALSE(run->activeSelf());

  // The stunt shop follows the same contract and refreshes the money on close.
  hudCanvas->moneyText->text.clear();
  hub->ActivateStuntsCanvas(false);
  EXPECT_EQ(MoneyShown(), GameData::GetFormatedMoneyText());
  game.Step(30);
  EXPECT_TRUE(run->activeSelf());
  EXPECT_TRUE(hud->activeSelf());
  EXPECT_TRUE(beforeGame->activeSelf());
}

// Calls the hub only through the ILevelScreens interface that levels use, and checks the effect on
// the hub's own objects.
TEST_F(CanvasHubTest, TheLevelReachesTheHubThroughItsScreens) {
  ILevelScreens* screens = ILevelScreens::current();
  ASSERT_NE(screens, &LevelScreensStandIn::Shared());
  screens->SetBeforeGameGroupHided(true);
  EXPECT_TRUE(hub->beforeGameGroupHided);
  screens->SetBeforeGameGroupHided(false);
  EXPECT_FALSE(screens->BeforeGameGroupHided());
  panel->weaponMenuButton->SetActive(false);
  screens->ShowBeforeGameCanvas();
  EXPECT_TRUE(ShopsShown());
  screens->ActivateRunStageCanvas(true);
  EXPECT_TRUE(On(hub->runStageCanvas.get()));
  // Switches the hub's whole tree through its root.
  screens->ActivateCanvasObject(false);
  EXPECT_FALSE(root->activeSelf());
  screens->ActivateCanvasObject(true);
  EXPECT_TRUE(root->activeSelf());
  // The HUD's calls reach the hub's own HUD; without one they pass on to
  // the screens registered before.
  hudCanvas->moneyText->text.clear();
  screens->UpdateMoneyText();
  EXPECT_EQ(MoneyShown(), GameData::GetFormatedMoneyText());
  hudCanvas->moneyText->text.clear();
  hub->gameControllerCanvas = nullptr;
  screens->UpdateMoneyText();
  // The hub's HUD text stays empty, so without its HUD the hub did not write there.
  EXPECT_EQ(MoneyShown(), "");
  Object::Destroy(root);
  // Keeps teardown from destroying the same hub twice.
  root = nullptr;
  game.Step();
  // Destroying the hub hands the registration back to the screens that were current before it.
  EXPECT_EQ(ILevelScreens::current(), before);
}

}  // namespace
