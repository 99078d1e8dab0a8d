/*
 * Boots a level with its real screens, changes what the panel reads, and checks what it then shows
 * and stores. State passes through Settings: a test writes the purchase, choice or auto-grab key,
 * then calls a panel method that reads it, and looks at active flags, scales and the stored
 * choice. Writing a key alone redraws nothing, so a refresh or a click has to follow. Flags and
 * stored values are checked right after a call, while scales that grow or shrink over time need
 * stepped frames first. The second fixture boots a scene chosen by the test and checks which
 * controls the tutorial set-up leaves switched on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "character/control/SController.h"
#include "character/roles/SPlayer.h"
#include "core/assets/MAssets.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/ui/Selectable.h"
#include "levels/LevelController.h"
#include "levels/game/GameController.h"
#include "support/GameFixture.h"
#include "ui/controls/InGameCanvas.h"
#include "ui/hub/CanvasController.h"
#include "ui/hub/TutorialHelper.h"
#include "ui/panel/BeforeGameCanvas.h"

using namespace engine;

namespace {

// Reads x alone to stand for the whole scale. The tests take 0 as folded or hidden and 1 as fully
// shown, so an object can be active and still count as hidden.
float ScaleOf(Object* o) { return o->transform()->localScale().x; }
// Writes the purchase state straight into the store, without going through the shop. The device
// name is appended to the key as it is, so "hook" gives "special-equipment-purchasehook".
void Own(const std::string& device, int state) { Settings::SetInt("special-equipment-purchase" + device, state); }

// Back Alley (not a tutorial) with the game's own hub and panel.
class BeforeGameCanvasTest : public ::testing::Test {
 protected:
  // A failed ASSERT here keeps the test body from running, so the tests may use panel without
  // checking it. The count of four matters as well, because the unfolding test indexes the buttons
  // from 0 to 3.
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(3);
    panel = BeforeGameCanvas::instance;
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(CanvasController::instance->beforeGameCanvas.get(), panel);
    ASSERT_EQ(panel->buttons.size(), 4u);
  }
  // The time scale is global and one test stops it. Restoring it here also covers a test that
  // leaves early on a failed ASSERT.
  void TearDown() override { Time::set_timeScale(1); }
  // The name must be one that a panel button carries, since the result is a reference. The check
  // is an EXPECT because ASSERT cannot be used in a function that returns a value.
  SpecialEquipmentInGameButton& Button(const std::string& name) {
    SpecialEquipmentInGameButton* b = panel->GetButtons(name);
    EXPECT_NE(b, nullptr) << name;
    return *b;
  }
  // The "?" default sets a missing key apart from a stored "none".
  std::string Choice() { return Settings::GetString("current-special-equipment", "?"); }

  testing_support::GameFixture game{"level_4"};
  // Points at the panel inside the booted scene. The test does not own it and must not delete it.
  BeforeGameCanvas* panel = nullptr;
};

TEST_F(BeforeGameCanvasTest, TheChooserShowsOwnedDevicesTheirUsesAndTheChoice) {
  struct Case {
    int state;
    bool locked;
  };
  LevelController* level = LevelController::instance;
  ASSERT_NE(level, nullptr);
  // States 1 and 2 both count as owned. The 7 shows that ownership is not simply "not zero": an
  // unknown state leaves the device locked, just as 0 does.
  for (const Case& c : {Case{0, true}, Case{1, false}, Case{2, false}, Case{7, true}}) {
    Own("jetpack", c.state);
    Settings::SetString("current-special-equipment", "none");
    panel->UpdateSpecialEquipmentIcon();
    SpecialEquipmentInGameButton& b = Button("jetpack");
    EXPECT_EQ(b.lockGroup->activeSelf(), c.locked) << c.state;
    EXPECT_EQ(b.usesCount->gameObject()->activeSelf(), !c.locked) << c.state;
    if (!c.locked) EXPECT_EQ(b.usesCount->text, std::to_string(level->GetUsesCount("jetpack"))) << c.state;
    EXPECT_FALSE(b.selectedButtonGroup->activeSelf());
    EXPECT_TRUE(Button("none").selectedButtonGroup->activeSelf());
    // With "none" chosen there is no count to show beside the toggle, even when the jetpack itself
    // is owned.
    EXPECT_FALSE(panel->chosedButtonUsesAmountText->gameObject()->activeSelf());
  }
  // A level without a limit for the device shows -1, beside the toggle too.
  Own("hook", 1);
  Settings::SetString("current-special-equipment", "hook");
  level->specialEquipmentUseLimits.clear();
  panel->UpdateSpecialEquipmentIcon();
  EXPECT_EQ(Button("hook").usesCount->text, "-1");
  EXPECT_TRUE(Button("hook").selectedButtonGroup->activeSelf());
  EXPECT_TRUE(panel->chosedButtonUsesAmountText->gameObject()->activeSelf());
  EXPECT_EQ(panel->chosedButtonUsesAmountText->text, "-1");
  // The ticks follow the switch.
  for (int autoGrab : {1, 0}) {
    // No frame is stepped after the refresh, so the ticks have to jump straight to 0 or 1. Going
    // from 1 to 0 covers showing as well as hiding.
    Settings::SetInt("autoGrab", autoGrab);
    panel->UpdateSpecialEquipmentIcon();
    EXPECT_FLOAT_EQ(ScaleOf(panel->autoGrabTick.get()), float(autoGrab));
    EXPECT_FLOAT_EQ(ScaleOf(panel->inGameAutoGrabTick.get()), float(autoGrab));
  }
}

TEST_F(BeforeGameCanvasTest, AStoredDeviceNoButtonCarriesSelectsNothing) {
  // No button has this name, so the look-up finds nothing. The panel must then hold no chosen
  // button at all, and it does not fall back to marking "none".
  Settings::SetString("current-special-equipment", "rocket");
  panel->UpdateSpecialEquipmentIcon();
  EXPECT_EQ(panel->choosedButton, nullptr);
  for (auto& b : panel->buttons) EXPECT_FALSE(b.selectedButtonGroup->activeSelf()) << b.equipmentName;
}

TEST_F(BeforeGameCanvasTest, TheChooserOpensOnlyWithAutoGrabOnAndOtherwiseSwitchesItOn) {
  Settings::SetInt("autoGrab", 0);
  // Without a player this gives null, which the ASSERT below reports instead of the test crashing
  // on the access.
  SController* player = SPlayer::instance ? SPlayer::instance->controller.get() : nullptr;
  ASSERT_NE(player, nullptr);
  // Cleared by hand so that the true value checked below can only come from the click, not from
  // how the player started.
  player->physicsControllerSettings.useAutoGrab = false;
  panel->ChooseSpecialClick();
  EXPECT_FALSE(panel->chooseSpecialIsActive);
  EXPECT_EQ(Settings::GetInt("autoGrab", -1), 1);
  EXPECT_TRUE(player->physicsControllerSettings.useAutoGrab);  // at once
  // Auto-grab is on by now, so the same click opens the chooser, and the next one closes it.
  panel->ChooseSpecialClick();
  EXPECT_TRUE(panel->chooseSpecialIsActive);
  panel->ChooseSpecialClick();
  EXPECT_FALSE(panel->chooseSpecialIsActive);
}

TEST_F(BeforeGameCanvasTest, SwitchingAutoGrabOffDropsTheChoiceAndWritesIt) {
  Own("hook", 2);
  Settings::SetInt("autoGrab", 1);
  // Goes through the real click, which needs the device owned. The check after it proves there is
  // a stored choice to lose when auto-grab goes off.
  panel->ChooseClick("hook");
  EXPECT_EQ(Choice(), "hook");
  panel->AutoGrabButtonClick();
  EXPECT_EQ(Choice(), "none");
  EXPECT_EQ(Settings::GetInt("autoGrab", -1), 0);
  EXPECT_TRUE(Button("none").selectedButtonGroup->activeSelf());
  EXPECT_FALSE(Button("hook").selectedButtonGroup->activeSelf());
  // Written: a fresh read of the store file sees it.
  const auto path = Settings::Path();
  // The open store would return the new values from memory too. Closing and reopening it by the
  // path taken above makes the checks depend on the file.
  Settings::Close();
  ASSERT_TRUE(Settings::Open(path));
  EXPECT_EQ(Settings::GetString("current-special-equipment", "?"), "none");
  EXPECT_EQ(Settings::GetInt("autoGrab", -1), 0);
}

TEST_F(BeforeGameCanvasTest, TheInPlayToggleShrinksTheDeviceButtonAndDropsTheChoice) {
  Own("jetpack", 1);
  Settings::SetInt("autoGrab", 1);
  Settings::SetString("current-special-equipment", "jetpack");
  InGameCanvas* canvas = InGameCanvas::instance;
  ASSERT_NE(canvas, nullptr);
  // The canvas picks its device button from the stored choice, so the settings above must be
  // written before this call.
  canvas->OnActivate(true);
  Object* device = canvas->currentSpecialEquipmentActivateButton.get();
  ASSERT_EQ(device, canvas->activateJetpackButton.get());
  // Null is a marker here. A redraw of the chooser would fill it with the button of the stored
  // choice, so finding it still null after the toggle shows that no redraw took place.
  panel->choosedButton = nullptr;
  panel->InGameAutoGrabButtonClick();
  game.Step(20);
  EXPECT_LT(ScaleOf(device), 0.01f);
  EXPECT_EQ(Choice(), "none");
  EXPECT_EQ(panel->choosedButton, nullptr);  // the chooser is not redrawn
  // The second press switches auto-grab back on. The device pointer was taken before the first
  // press, so the same button is seen shrinking and growing back.
  panel->InGameAutoGrabButtonClick();
  game.Step(20);
  EXPECT_NEAR(ScaleOf(device), 1, 1e-3f);
  EXPECT_EQ(Settings::GetInt("autoGrab", -1), 1);
}

TEST_F(BeforeGameCanvasTest, ALockedDeviceOnlyPulses) {
  Own("parachute", 0);
  Settings::SetString("current-special-equipment", "none");
  panel->ChooseClick("parachute");
  EXPECT_EQ(Choice(), "none");
  // The same device and the same click now succeed, so the earlier refusal came from the purchase
  // state alone.
  Own("parachute", 2);
  panel->ChooseClick("parachute");
  EXPECT_EQ(Choice(), "parachute");
  ASSERT_NE(panel->choosedButton, nullptr);
  EXPECT_EQ(panel->choosedButton->equipmentName, "parachute");
}

TEST_F(BeforeGameCanvasTest, TheChooserUnfoldsAButtonEveryTwentiethOfARealSecond) {
  Settings::SetInt("autoGrab", 1);
  for (auto& b : panel->buttons) ASSERT_LT(ScaleOf(b.buttonRoot.get()), 0.01f);
  // Game time stands still from here, so the unfolding can only advance on real time.
  Time::set_timeScale(0);
  panel->ChooseSpecialClick();
  ASSERT_TRUE(panel->chooseSpecialIsActive);
  // Halfway between steps of 0.05 s, one more button has started to grow.
  int frames = 0;
  for (int shown = 1; shown <= 4; ++shown) {
    // Counts the 2 ms frames from the click to a point midway between two steps. For shown = 1
    // that is 0.075 / 0.002, cut to 37 frames or 0.074 s: past the first button's start at 0.05 s
    // and before the second's at 0.1 s. The later counts are 62, 87 and 112.
    const int until = static_cast<int>((0.05f * shown + 0.025f) / 0.002f);
    // The counts are totals since the click, so only the difference is stepped: 37 frames first,
    // then 25 each time.
    game.Step(until - frames, 0.002f);
    frames = until;
    for (int i = 0; i < 4; ++i) {
      const float s = ScaleOf(panel->buttons[i].buttonRoot.get());
      // Growing eases from 0 (and may dip below it first).
      if (i < shown) EXPECT_NE(s, 0.0f) << shown << " " << i;
      else EXPECT_EQ(s, 0.0f) << shown << " " << i;
    }
  }
  game.Step(20);
  for (auto& b : panel->buttons) EXPECT_NEAR(ScaleOf(b.buttonRoot.get()), 1, 1e-3f);
}

TEST_F(BeforeGameCanvasTest, ShopButtonsCallTheHubAndReturnOnlyAtLevelStart) {
  std::string opened;
  // The recorders replace the hub's links and append a word per call, with a minus for a hide. One
  // string compare then checks the order and that nothing was hidden or called twice.
  CanvasController::links.WeaponMenu_Show = [&opened](bool b) { opened += b ? "weapon " : "-weapon "; };
  CanvasController::links.SpecialEquipmentMenu_Show = [&opened](bool b) { opened += b ? "gear " : "-gear "; };
  panel->ShowInGame(true);
  ASSERT_TRUE(panel->weaponMenuButton->activeSelf());
  // The engine:: prefix is needed because the fixture's own Button method hides the type of that
  // name.
  panel->weaponMenuButton->GetComponent<engine::Button>()->Press();
  panel->specialEquipmentButton->GetComponent<engine::Button>()->Press();
  EXPECT_EQ(opened, "weapon gear ");
  // The recorders hold a reference to the local string, so they are dropped before it goes out of
  // scope.
  CanvasController::links = {};
  panel->OnHide();
  // Gives the hiding time to finish before the active flags are read.
  game.Step(30);
  EXPECT_FALSE(panel->weaponMenuButton->activeSelf());
  EXPECT_FALSE(panel->chooseSpecialClickButton->activeSelf());
  // A later stage entry: the panel and chooser again, the shops stay away.
  CanvasController::instance->beforeGameGroupHided = true;
  // The hub's flag was raised by hand just above, so the last check shows that showing the panel
  // lowers it.
  panel->ShowInGame(false);
  EXPECT_FALSE(panel->weaponMenuButton->activeSelf());
  EXPECT_TRUE(panel->chooseSpecialClickButton->activeSelf());
  EXPECT_TRUE(panel->autoGrabButton->activeSelf());
  EXPECT_FALSE(CanvasController::instance->beforeGameGroupHided);
}

TEST_F(BeforeGameCanvasTest, HidingThePanelFoldsAnOpenChooser) {
  Settings::SetInt("autoGrab", 1);
  panel->ChooseSpecialClick();
  game.Step(20);
  ASSERT_TRUE(panel->chooseSpecialIsActive);
  // The open flag drops within this call, while the buttons need the frames stepped below to
  // shrink.
  panel->OnHide();
  EXPECT_FALSE(panel->chooseSpecialIsActive);
  game.Step(30);
  for (auto& b : panel->buttons) EXPECT_LT(ScaleOf(b.buttonRoot.get()), 0.01f) << b.equipmentName;
}

// The tutorial set-up of the level screens.
class TutorialHelperTest : public ::testing::Test {
 protected:
  // Called by the tests instead of a SetUp because the scene differs between them, which is also
  // why the game is held by pointer. Both screen pointers stay valid only while that game lives.
  void Boot(const char* scene) {
    game = std::make_unique<testing_support::GameFixture>(scene);
    ASSERT_TRUE(game->booted()) << game->bootError();
    game->Step(3);
    panel = BeforeGameCanvas::instance;
    canvas = InGameCanvas::instance;
    ASSERT_TRUE(panel && canvas);
  }
  // Everything the helper may switch, switched on or off.
  void SetAll(bool on) {
    // Tests call this before the helper runs to set a known start. A control that the helper
    // should change then cannot pass by having been in the right state already.
    for (Object* o : {panel->autoGrabButton.get(), panel->inGameAutoGrabButton.get(),
                      panel->chooseSpecialClickButton.get(), panel->weaponMenuButton.get(),
                      panel->outfitMenuButton.get(), panel->stuntMenuButton.get(),
                      panel->specialEquipmentButton.get(), canvas->jointParamsStateSlider->gameObject()})
      o->SetActive(on);
  }
  std::unique_ptr<testing_support::GameFixture> game;
  BeforeGameCanvas* panel = nullptr;
  InGameCanvas* canvas = nullptr;
};

TEST_F(TutorialHelperTest, ATutorialLosesTheShopsAndTheChooserFourFramesIn) {
  Boot("level_0");
  // The scene's helper has to finish first. Otherwise it could switch the controls off after
  // SetAll and be mistaken for the helper under test.
  game->Step(6);  // the scene's own helper
  EXPECT_TRUE(game->log().Contains("Tutorial Helper: Tutorial"));
  SetAll(true);
  Object* o = Object::Create("Helper");
  o->AddComponent<TutorialHelper>();
  game->Step(4);  // its start, then three frames
  EXPECT_TRUE(panel->weaponMenuButton->activeSelf());
  game->Step(2);
  EXPECT_FALSE(panel->weaponMenuButton->activeSelf());
  EXPECT_FALSE(panel->outfitMenuButton->activeSelf());
  EXPECT_FALSE(panel->stuntMenuButton->activeSelf());
  EXPECT_FALSE(panel->specialEquipmentButton->activeSelf());
  EXPECT_FALSE(panel->chooseSpecialClickButton->activeSelf());
  // Auto-grab and the slider stay for a tutorial outside the groups.
  EXPECT_TRUE(panel->autoGrabButton->activeSelf());
  EXPECT_TRUE(panel->inGameAutoGrabButton->activeSelf());
  EXPECT_TRUE(canvas->jointParamsStateSlider->gameObject()->activeSelf());
  // The next stage entry shows the panel again, still without the chooser.
  CanvasController::instance->OnEnterInGameStage();
  EXPECT_FALSE(panel->chooseSpecialClickButton->activeSelf());
  EXPECT_TRUE(panel->autoGrabButton->activeSelf());
}

TEST_F(TutorialHelperTest, TheGroupsSwitchOffAutoGrabTheChooserAndTheSlider) {
  struct Case {
    int group;
    const char* line;
  };
  Boot("level_4");
  SO_LevelInfo* level = GameController::instance->levelInfo();
  ASSERT_NE(level, nullptr);
  EXPECT_FALSE(game->log().Contains("Tutorial Helper: Tutorial"));
  for (const Case& c : {Case{0, "Tutorial Helper: Group0"}, Case{1, "Tutorial Helper: Group1"}}) {
    Object* o = Object::Create("Helper");
    auto* h = o->AddComponent<TutorialHelper>();
    (c.group == 0 ? h->group0Levels : h->group1Levels).push_back(level);
    // Everything starts off, so the checks show that Apply does not switch these controls on for a
    // group level, as it does for a level outside the groups.
    SetAll(false);
    // Called directly, with no frame stepped, so the result does not wait for the helper's own
    // delayed start.
    h->Apply();
    EXPECT_TRUE(game->log().Contains(c.line));
    EXPECT_FALSE(panel->autoGrabButton->activeSelf()) << c.group;
    EXPECT_FALSE(panel->inGameAutoGrabButton->activeSelf()) << c.group;
    EXPECT_FALSE(panel->chooseSpecialClickButton->activeSelf()) << c.group;
    EXPECT_FALSE(canvas->jointParamsStateSlider->gameObject()->activeSelf()) << c.group;
    // Entering a stage shows the panel again, and that must not bring back what the group took
    // away.
    CanvasController::instance->OnEnterInGameStage();
    EXPECT_FALSE(panel->autoGrabButton->activeSelf()) << c.group;
    EXPECT_FALSE(panel->chooseSpecialClickButton->activeSelf()) << c.group;
    Object::Destroy(o);
  }
  // Outside both groups everything is switched on again.
  Object* o = Object::Create("Helper");
  auto* h = o->AddComponent<TutorialHelper>();
  SetAll(false);
  // This helper's lists were given no level, so the running one belongs to neither group.
  h->Apply();
  EXPECT_TRUE(panel->autoGrabButton->activeSelf());
  EXPECT_TRUE(panel->inGameAutoGrabButton->activeSelf());
  EXPECT_TRUE(panel->chooseSpecialClickButton->activeSelf());
  EXPECT_TRUE(CanvasController::instance->leftPanel->activeSelf());
}

TEST_F(TutorialHelperTest, OnlyStuntButtonsHoldingAStuntAreSwitchedOn) {
  Boot("level_4");
  Object* a = Object::Create("StuntA");
  Object* b = Object::Create("StuntB");
  canvas->inGameStuntButtons = {a, b};
  // No stunt buttons exist yet: the empty look-up holds no stunt and hides both.
  canvas->UpdateStuntsValues();
  EXPECT_FALSE(canvas->StuntButtonHoldsStunt(0));
  Object* o = Object::Create("Helper");
  o->AddComponent<TutorialHelper>()->Apply();
  EXPECT_FALSE(a->activeSelf());
  EXPECT_FALSE(b->activeSelf());
  // Takes the test's two objects out of the canvas list again, so the canvas does not go on
  // referring to them.
  canvas->inGameStuntButtons.clear();
}

}  // namespace
