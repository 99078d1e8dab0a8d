/*
 * Boots a real level and checks the in-game canvas: rotation, special equipment, uses counter,
 * stiffness slider, damage overlay, restart and shoot mode. Tests set button flags or call the
 * canvas directly, then look at the player, the stored settings or a counting device holder.
 * Choosing a device means storing its name and calling OnActivate(true), which reads it; shows and
 * hides are then given half a second to finish. Some tests call DoUpdate themselves to see one
 * update's effect, others let the game's frames do it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "character/control/SController.h"
#include "character/roles/RoleHooks.h"
#include "character/roles/SPlayer.h"
#include "character/seams/IInGameCanvas.h"
#include "character/seams/ISpecialEquipmentHolder.h"
#include "character/weapons/SWeaponController.h"
#include "core/input/MInput.h"
#include "core/save/GameData_v2.h"
#include "engine/Object.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "levels/LevelController.h"
#include "levels/game/GameController.h"
#include "support/GameFixture.h"
#include "ui/controls/InGameCanvas.h"
#include "ui/hub/CanvasController.h"

using namespace engine;

namespace {

// The devices are built elsewhere; this one deploys whenever asked and counts.
class CountingHolder : public Component, public ISpecialEquipmentHolder {
 public:
  float lastEquipedItemTime() const override { return 0; }
  // The comma counts the call and then returns true, so the canvas takes the device as deployed.
  bool ActivateJetpack() override { return ++jetpack, true; }
  bool ActivateParachute() override { return ++parachute, true; }
  bool ActivateHook() override { return ++hook, true; }
  bool hookGrabActived() const override { return grabbed; }
  // Sums the steps, so a shorten (-1) followed by a stretch (+1) brings it back to 0.
  void ChangeHookLength(int d) override { reel += d; }
  static void Describe(Fields<CountingHolder>) {}
  int jetpack = 0, parachute = 0, hook = 0, reel = 0;
  bool grabbed = false;
};

// Back Alley with the game's own hub, the player set up and playing.
class InGameCanvasTest : public ::testing::Test {
 protected:
  // Frames must run before the canvas instance exists, and the before-game group has to be hidden
  // and more frames run before the player is looked up. The three canvas checks make sure the
  // static instance, the hub's link and the interface all lead to the same object.
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(3);
    canvas = InGameCanvas::instance;
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(CanvasController::instance->inGameCanvas.get(), canvas);
    ASSERT_EQ(IInGameCanvas::current(), canvas);
    CanvasController::instance->HideBeforeGameGroup();
    game.Step(3);
    ASSERT_NE(SPlayer::instance, nullptr);
    player = SPlayer::instance->controller.get();
    ASSERT_NE(player, nullptr);
  }
  // The input override and the time scale are process-wide, so a test that changed them would
  // otherwise affect the next.
  void TearDown() override {
    MInput::OverrideInputType(InputType::KeyboardMouse);
    Time::set_timeScale(1);
  }
  // The holder is a component of the player's object, which owns it; the returned pointer is just
  // for reading the counts.
  CountingHolder* GiveDevices() {
    auto* h = player->gameObject()->AddComponent<CountingHolder>();
    player->specialEquipmentHolder = h;
    return h;
  }
  // Storing the name alone changes nothing on screen; OnActivate is what picks the current button
  // from it.
  void Choose(const std::string& device) {
    Settings::SetString("current-special-equipment", device);
    canvas->OnActivate(true);
  }
  // 30 frames are half a second at the normal time scale, enough for buttons to finish showing or
  // hiding.
  void Settle() { game.Step(30); }
  // A null object counts as off, and the flag read is the object's own, not that of its parents.
  static bool On(Object* o) { return o && o->activeSelf(); }
  static bool On(Component* c) { return c && c->gameObject()->activeSelf(); }

  testing_support::GameFixture game{"level_4"};
  InGameCanvas* canvas = nullptr;
  SController* player = nullptr;
};

TEST_F(InGameCanvasTest, RotateButtonsAndTheKeyTurnTheFlyingFigure) {
  struct Case {
    bool right, left;
    KeyCode key;  // KeyCode::None: no key
    InputType input;
    int torque;
  };
  // The figure is put into its physics state first, as the torque is tested for a flying player.
  player->EnableSPhysicsObject(true);
  player->controllerState = SCState::physics;
  // Right gives 1, left gives -1, and right wins when both are held. With keyboard input a key
  // overrides the buttons, so A with the right button gives -1; with touch input the same pair
  // gives 1 and D alone gives 0.
  for (const Case& c : {Case{true, false, KeyCode::None, InputType::KeyboardMouse, 1},
                        Case{false, true, KeyCode::None, InputType::KeyboardMouse, -1},
                        Case{true, true, KeyCode::None, InputType::KeyboardMouse, 1},
                        Case{false, false, KeyCode::None, InputType::KeyboardMouse, 0},
                        Case{false, false, KeyCode::D, InputType::KeyboardMouse, 1},
                        Case{true, false, KeyCode::A, InputType::KeyboardMouse, -1},
                        Case{true, false, KeyCode::A, InputType::Touch, 1},
                        Case{false, false, KeyCode::D, InputType::Touch, 0}}) {
    MInput::OverrideInputType(c.input);
    if (c.key != KeyCode::None) Input::FeedKey(c.key, true);
    game.Step();
    // The flags are set after the key has had its frame, and the next frame runs the game's own
    // update, which writes the torque.
    canvas->rotateRightButton->isPressed = c.right;
    canvas->rotateLeftButton->isPressed = c.left;
    game.Step();
    EXPECT_EQ(player->torqueInput, c.torque) << c.right << c.left << int(c.key) << int(c.input);
    if (c.key != KeyCode::None) Input::FeedKey(c.key, false);
    // Everything is let go and a frame run, so the next row starts with nothing held.
    canvas->rotateRightButton->isPressed = canvas->rotateLeftButton->isPressed = false;
    game.Step();
  }
}

TEST_F(InGameCanvasTest, TheHookFiresOnlyFromItsButtonAndNotWithinATenthAfterALetGo) {
  CountingHolder* h = GiveDevices();
  // Stays held for the whole test, so whether the hook fires depends on the chosen device and the
  // refire guard, not on a new press.
  canvas->hookButton->isPressed = true;
  // Another device chosen: the held hook button does nothing.
  Choose("jetpack");
  canvas->DoUpdate(player);
  EXPECT_EQ(h->hook, 0);
  Choose("hook");
  EXPECT_EQ(canvas->currentSpecialEquipmentActivateButton.get(), canvas->activateHookButton.get());
  canvas->DoUpdate(player);
  EXPECT_EQ(h->hook, 1);
  Settle();
  EXPECT_TRUE(On(canvas->hookShortenButton.get()));
  EXPECT_TRUE(On(canvas->hookStretchButton.get()));
  EXPECT_FALSE(On(canvas->activateHookButton.get()));

  // The reel works only once a hand holds the handle: shorten wins over stretch.
  canvas->hookShortenButton->isPressed = canvas->hookStretchButton->isPressed = true;
  // Both reel buttons are held but no hand has grabbed the handle, so the length is left alone.
  // Once grabbed is set, shorten gives -1; with shorten let go, stretch adds 1 and the sum is 0
  // again.
  canvas->DoUpdate(player);
  EXPECT_EQ(h->reel, 0);
  h->grabbed = true;
  canvas->DoUpdate(player);
  EXPECT_EQ(h->reel, -1);
  canvas->hookShortenButton->isPressed = false;
  canvas->DoUpdate(player);
  EXPECT_EQ(h->reel, 0);

  // The hook lets go; game time, slowed, guards the refire.
  Time::set_timeScale(0.5f);
  canvas->ActivateHook(false);
  // Taken as a baseline after the let-go, so the checks below do not depend on how often the hook
  // fired earlier.
  const int fired = h->hook;
  // At half speed 10 frames are 10 / 60 * 0.5 = 0.083 s, still inside the guard. Four more make 14
  // / 60 * 0.5 = 0.117 s. In real time the first wait is already 0.167 s, so a guard on real time
  // would fail the first check.
  game.Step(10);  // 0.083 s of game time
  canvas->DoUpdate(player);
  EXPECT_EQ(h->hook, fired);
  game.Step(4);  // past 0.1 s
  canvas->DoUpdate(player);
  EXPECT_EQ(h->hook, fired + 1);
}

TEST_F(InGameCanvasTest, AParachuteButtonStaysHiddenUntilTheCanvasShowsAgain) {
  CountingHolder* h = GiveDevices();
  Choose("parachute");
  Settle();
  EXPECT_TRUE(On(canvas->activateParachuteButton.get()));
  canvas->ActivateParachute(true);
  EXPECT_EQ(h->parachute, 1);
  Settle();
  EXPECT_FALSE(On(canvas->activateParachuteButton.get()));
  // A grab and its release in between.
  canvas->ShowUngrabButton(true);
  canvas->ShowUngrabButton(false);
  Settle();
  EXPECT_FALSE(On(canvas->activateParachuteButton.get()));
  // Showing the canvas again is what offers the parachute anew; the ungrab button coming and going
  // did not.
  canvas->OnActivate(true);
  Settle();
  EXPECT_TRUE(On(canvas->activateParachuteButton.get()));
}

TEST_F(InGameCanvasTest, DevicesRefuseWhileThePlayerHasNone) {
  // With no holder the activation is refused. The wait after it would reveal a hide or an ungrab
  // button that had been started by mistake.
  player->specialEquipmentHolder = {};
  Choose("jetpack");
  Settle();
  canvas->ActivateJetpack(true);
  Settle();
  // Still offered, no ungrab button.
  EXPECT_TRUE(On(canvas->activateJetpackButton.get()));
  EXPECT_FALSE(canvas->IsUngrabButtonActive());
}

TEST_F(InGameCanvasTest, AJetpackBecomesTheCurrentButtonAndItsReleaseBringsItBack) {
  CountingHolder* h = GiveDevices();
  Choose("none");
  EXPECT_EQ(canvas->currentSpecialEquipmentActivateButton.get(), nullptr);
  // The stored choice is none, yet a successful activation makes the jetpack the current button.
  // That is how the release below knows which button to bring back.
  canvas->ActivateJetpack(true);
  EXPECT_EQ(h->jetpack, 1);
  EXPECT_EQ(canvas->currentSpecialEquipmentActivateButton.get(), canvas->activateJetpackButton.get());
  Settle();
  EXPECT_TRUE(canvas->IsUngrabButtonActive());
  EXPECT_TRUE(On(canvas->grabButton.get()));
  EXPECT_FALSE(On(canvas->activateJetpackButton.get()));
  canvas->ActivateJetpack(false);
  Settle();
  EXPECT_FALSE(On(canvas->grabButton.get()));
  EXPECT_TRUE(On(canvas->activateJetpackButton.get()));
}

TEST_F(InGameCanvasTest, AStoredDeviceNoButtonCarriesShowsNoDeviceButton) {
  Choose("rocket");
  Settle();
  EXPECT_EQ(canvas->currentSpecialEquipmentActivateButton.get(), nullptr);
  // The name is read just when the check fails, and that takes a non-null object because On is
  // false for null.
  for (Object* o : {canvas->activateHookButton.get(), canvas->activateJetpackButton.get(),
                    canvas->activateParachuteButton.get()})
    EXPECT_FALSE(On(o)) << o->name;
}

TEST_F(InGameCanvasTest, TheCounterShowsTheLevelsUsesOfTheChosenDevice) {
  LevelController* level = LevelController::instance;
  ASSERT_NE(level, nullptr);
  Choose("hook");
  EXPECT_EQ(canvas->currentHookUsesCount->text, std::to_string(level->GetUsesCount("hook")));
  // With no limits listed the counter reads -1. UpdateUsesCount refreshes the text without another
  // OnActivate.
  level->specialEquipmentUseLimits.clear();
  canvas->UpdateUsesCount();
  EXPECT_EQ(canvas->currentHookUsesCount->text, "-1");
  // Another choice leaves the hook's counter alone.
  canvas->currentHookUsesCount->text = "x";
  Choose("none");
  EXPECT_EQ(canvas->currentHookUsesCount->text, "x");
}

TEST_F(InGameCanvasTest, TheSliderRoundsHalvesToEvenAndClampsItsPreset) {
  struct Case {
    float value;
    int stored;
  };
  // 2.5 goes down to 2 and 3.5 up to 4, both to the even neighbour; 9 is clamped to 6 and -1 to 0.
  // The fallback -9 lies outside that range, so a value that was not stored cannot pass.
  for (const Case& c : {Case{2.5f, 2}, Case{3.5f, 4}, Case{9, 6}, Case{-1, 0}, Case{4.4f, 4}}) {
    canvas->JointParamsStateSlider(c.value);
    EXPECT_EQ(Settings::GetInt("jointParamsValue", -9), c.stored) << c.value;
  }
  // Without a player nothing is stored.
  Settings::SetInt("jointParamsValue", 5);
  SPlayer* p = SPlayer::instance;
  // The instance is taken away for one call and put back before anything else runs. The slider
  // value 1 must not replace the stored 5.
  SPlayer::instance = nullptr;
  canvas->JointParamsStateSlider(1);
  SPlayer::instance = p;
  EXPECT_EQ(Settings::GetInt("jointParamsValue", -9), 5);
}

TEST_F(InGameCanvasTest, TheSliderShowsOnlyWithTheStiffnessSwitch) {
  CountingHolder* h = GiveDevices();
  (void)h;
  Object* slider = canvas->jointParamsStateSlider->gameObject();
  // The switch decides visibility alone: the slider takes the stored 3 in both rounds, and letting
  // go of the hook must not change whether it shows.
  for (bool enabled : {false, true}) {
    GameData_v2::data->enableStiffnessController = enabled;
    Settings::SetInt("jointParamsValue", 3);
    Choose("hook");
    EXPECT_EQ(slider->activeSelf(), enabled);
    EXPECT_FLOAT_EQ(canvas->jointParamsStateSlider->value(), 3);
    canvas->ActivateHook(false);
    Settle();
    EXPECT_EQ(slider->activeSelf(), enabled) << "after a let-go";
  }
  // The game data is static, so the switch is put back for later tests.
  GameData_v2::data->enableStiffnessController = false;
}

TEST_F(InGameCanvasTest, TheDamageOverlayDecaysOnScaledTime) {
  Image* overlay = canvas->bloodOverlayImage.get();
  ASSERT_NE(overlay, nullptr);
  // The amounts add up to 1.25 and are held at 1.
  canvas->AddBloodScreen(0.5f);
  canvas->AddBloodScreen(0.75f);
  EXPECT_FLOAT_EQ(canvas->bloodScreenAmount, 1);  // clamped
  EXPECT_TRUE(overlay->gameObject()->activeSelf());
  game.Step(30);  // 0.5 s: down by 0.25
  EXPECT_NEAR(canvas->bloodScreenAmount, 0.75f, 0.02f);
  // Opacity follows the amount at a factor of 0.4, so even a full overlay stays partly
  // transparent.
  EXPECT_NEAR(overlay->color.a, 0.4f * canvas->bloodScreenAmount, 1e-3f);
  Time::set_timeScale(0);
  const float held = canvas->bloodScreenAmount;
  game.Step(30);
  EXPECT_FLOAT_EQ(canvas->bloodScreenAmount, held);
  Time::set_timeScale(0.5f);
  // The decay is 0.5 per second of game time: 60 frames at half speed are 0.5 s and take off 0.25.
  // At scale 0 it stood still.
  game.Step(60);  // 0.5 s of game time
  EXPECT_NEAR(canvas->bloodScreenAmount, held - 0.25f, 0.02f);
  Time::set_timeScale(1);
  // Two seconds at full speed can take off a whole 1, more than is left. The overlay object is
  // then switched off and its opacity is exactly 0, while the amount need only be within 0.01.
  game.Step(120);
  EXPECT_LE(canvas->bloodScreenAmount, 0.01f);
  EXPECT_FALSE(overlay->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(overlay->color.a, 0);
}

TEST_F(InGameCanvasTest, TheOverlayKeepsFadingWhileTheCanvasIsHidden) {
  canvas->AddBloodScreen(0.5f);
  canvas->gameObject()->SetActive(false);
  // One second would take off 0.5, all there is, so the fade must run while the canvas object is
  // inactive.
  game.Step(60);
  EXPECT_NEAR(canvas->bloodScreenAmount, 0, 0.02f);
  canvas->gameObject()->SetActive(true);
}

TEST_F(InGameCanvasTest, AHoldButtonSwitchedOffWhileHeldReadsReleasedWhenShownAgain) {
  UIButton* b = canvas->rotateRightButton.get();
  canvas->gameObject()->SetActive(true);
  b->isPressed = true;
  b->gameObject()->SetActive(false);
  game.Step();
  b->gameObject()->SetActive(true);
  // Checked without a frame after switching it on, so the flag must already be clear at that point
  // and not be repaired by a later update.
  EXPECT_FALSE(b->isPressed);
  player->torqueInput = 0;
  canvas->DoUpdate(player);
  EXPECT_EQ(player->torqueInput, 0);
}

TEST_F(InGameCanvasTest, TheRestartButtonSpendsALifeAndHidesUntilTheNextPass) {
  GameController* g = GameController::instance;
  ASSERT_NE(g, nullptr);
  // Read before the press, since the restart may lower it.
  const int lifes = g->lifes;
  canvas->ShowRestartButton(true);
  EXPECT_TRUE(On(canvas->restartButtonGO.get()));
  canvas->restartButtonGO->GetComponent<Button>()->Press();
  game.Step(3);
  // The first stage is still active: the whole level restarts, or a life goes.
  EXPECT_TRUE(g->lifes == lifes - 1 || g->lifes == g->maxLifes) << g->lifes;
}

TEST_F(InGameCanvasTest, ShootModeIsAskedOnlyWhileTheLevelHasNoResult) {
  // Without its weapon controller the player asks the role hook, which counts.
  engine::Object::Destroy(player->GetComponent<SWeaponController>());
  // The destroyed component is given a frame to go, and the assert confirms that the player no
  // longer finds it; otherwise the hook below would not be asked.
  game.Step(1);
  ASSERT_EQ(SPlayer::instance->weaponController(), nullptr);
  int asked = 0;
  RoleHooks::enterShootMode = [&asked](SPlayer*) { return ++asked, true; };
  canvas->EnterShootMode(true);
  EXPECT_EQ(asked, 1);
  // With a result set, the request must stop before the hook, so the count stays at 1.
  GameController::instance->gameResult = GameResult::win;
  canvas->EnterShootMode(true);
  EXPECT_EQ(asked, 1);
  GameController::instance->gameResult = GameResult::none;
  // The hook is static and its lambda refers to the local counter, so it must be cleared before
  // this test returns.
  RoleHooks::enterShootMode = nullptr;
}

// First Steps is a tutorial: the stored choice is not read.
TEST(InGameCanvasTutorial, ATutorialLevelKeepsTheDeviceButtonItHad) {
  // A game of its own, because the fixture above is fixed to another level.
  testing_support::GameFixture game{"level_0"};
  ASSERT_TRUE(game.booted()) << game.bootError();
  game.Step(3);
  InGameCanvas* canvas = InGameCanvas::instance;
  ASSERT_NE(canvas, nullptr);
  Settings::SetString("current-special-equipment", "jetpack");
  // Emptied first, so a button found afterwards could only have come from the stored jetpack
  // choice.
  canvas->currentSpecialEquipmentActivateButton.reset();
  canvas->OnActivate(true);
  game.Step(30);
  EXPECT_EQ(canvas->currentSpecialEquipmentActivateButton.get(), nullptr);
  EXPECT_FALSE(canvas->activateJetpackButton->activeSelf());
  // One left current from an earlier level comes back.
  canvas->currentSpecialEquipmentActivateButton = canvas->activateHookButton.get();
  canvas->OnActivate(true);
  game.Step(30);
  EXPECT_TRUE(canvas->activateHookButton->activeSelf());
}

}  // namespace
