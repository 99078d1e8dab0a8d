#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "ui/hub/CanvasController.h"
#include "levels/seams/IStageControls.h"
#include "ui/controls/VehicleGasButton.h"

using namespace engine;

namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// The control canvases from the shipped template, driven with real pointer
// events on the manual clock.
class ChargeButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    stage.Clear();
    stage.canClimb = true;
    Time::set_timeScale(1);
    CanvasController::links = {};
    root = Object::Instantiate(Resources::LoadTemplate("UI/CanvasController"));
    ASSERT_NE(root, nullptr);
    hub = root->GetComponent<CanvasController>();
    ASSERT_NE(hub, nullptr);
    hub->PreInitialize();
    game.Step(2);
  }
  // Some tests end with the time scale at 0, and the scale is process-wide, so it goes back to 1
  // here. The game member outlives TearDown, which lets one more frame run after the hub is
  // destroyed.
  void TearDown() override {
    Time::set_timeScale(1);
    Object::Destroy(root);
    game.Step();
  }
  void Show(Component* canvas) {
    canvas->gameObject()->SetActive(true);
    game.Step(2);
  }
  // Corners 0 and 2 are opposite, so their average is the middle of the rectangle, for example 100
  // and 300 give 200. The result is fed straight back as a pointer position, so take it once the
  // canvas has been shown and has run its frames.
  static Vec2 Centre(Component* c) {
    Vec3 q[4];
    c->GetComponent<RectTransform>()->GetWorldCorners(q);
    return {(q[0].x + q[2].x) / 2, (q[0].y + q[2].y) / 2};
  }
  // A press frame that charges nothing, so later frames count exactly.
  void Down(Vec2 p) {
    // With the scale at 0 the press is handled but the angle stays where it was. The scale is then
    // set to 1, not to its former value, so a test that wants another scale must set it after
    // Down.
    Time::set_timeScale(0);
    Input::FeedMouseButton(0, true, p);
    game.Step();
    Time::set_timeScale(1);
  }
  // Unlike Down, this leaves the time scale alone, so the release frame can still move the charge.
  // Tests that compare the fired value with an earlier GetProgress set the scale to 0 first.
  void Up(Vec2 p) {
    Input::FeedMouseButton(0, false, p);
    game.Step();
  }

  testing_support::GameFixture game;
  // One shared object for the whole process, bound by reference; Count, values and the last*
  // fields accumulate until Clear.
  StageControlsStandIn& stage = StageControlsStandIn::Shared();
  Object* root = nullptr;
  CanvasController* hub = nullptr;
};

TEST_F(ChargeButtonTest, ChargeFollowsTheSineOnScaledTime) {
  Show(hub->jumpStageCanvas.get());
  JumpStartButton* b = hub->jumpStageCanvas->jumpStartButton.get();
  b->Initialize();
  EXPECT_NEAR(b->GetProgress(), 0, 1e-6f);
  EXPECT_EQ(b->runStartButtonState, JumpStartButton::RunStartButtonState::none);
  Down(Centre(b));
  ASSERT_EQ(b->runStartButtonState, JumpStartButton::RunStartButtonState::active);
  // The start angle is -pi/2, where the sine is -1 and progress is -1 * 0.5 + 0.5 = 0. It is still
  // exactly there after the press because Down froze time.
  EXPECT_NEAR(b->rawProgress, -kPi / 2, 1e-5f);
  // 0 to 1 in pi/5 s at 5 rad/s.
  game.Step(10, kPi / 50);
  EXPECT_NEAR(b->GetProgress(), 1, 1e-4f);
  EXPECT_NEAR(b->progressImage->fillAmount, 1, 1e-4f);
  EXPECT_NEAR(stage.lastArrow, 1, 1e-4f);
  // And back to 0 by 2*pi/5 s.
  game.Step(10, kPi / 50);
  EXPECT_NEAR(b->GetProgress(), 0, 1e-4f);
  // Table of time scales: the charge moves by scale * dt * 5 per frame.
  for (float scale : {1.0f, 0.5f, 0.05f, 0.0f}) {
    SCOPED_TRACE(scale);
    Time::set_timeScale(scale);
    float before = b->rawProgress;
    game.Step(30);
    EXPECT_NEAR(b->rawProgress - before, scale * 30 * 5 / 60.0f, 1e-3f);
    float p = std::sin(b->rawProgress) * 0.5f + 0.5f;
    EXPECT_NEAR(b->GetProgress(), p, 1e-6f);
  }
}

TEST_F(ChargeButtonTest, OnlyAReleaseOverTheButtonFiresAndOnlyOnce) {
  Show(hub->jumpStageCanvas.get());
  JumpStartButton* b = hub->jumpStageCanvas->jumpStartButton.get();
  b->Initialize();
  Vec2 c = Centre(b);
  Down(c);
  // Released away from the button: no click, the charge keeps swinging.
  Input::FeedMouseMove({5, 5});
  game.Step();
  Up({5, 5});
  EXPECT_EQ(stage.Count("JumpStartJumpMotion"), 0);
  EXPECT_EQ(b->runStartButtonState, JumpStartButton::RunStartButtonState::active);
  float raw = b->rawProgress;
  game.Step(6);
  EXPECT_GT(b->rawProgress, raw);
  // Press and release over it: fires with the progress of that moment.
  Input::FeedMouseMove(c);
  Down(c);
  // Progress is read after the press and time is frozen before the release, so the value passed to
  // the stage must equal this one.
  float expected = b->GetProgress();
  Time::set_timeScale(0);
  Up(c);
  ASSERT_EQ(stage.Count("JumpStartJumpMotion"), 1);
  EXPECT_NEAR(stage.values.back(), expected, 1e-5f);
  EXPECT_EQ(b->runStartButtonState, JumpStartButton::RunStartButtonState::end);
  Time::set_timeScale(1);
  // Later presses do nothing until the stage initialises the button again.
  Down(c);
  game.Step(5);
  Up(c);
  EXPECT_EQ(stage.Count("JumpStartJumpMotion"), 1);
  b->Initialize();
  Down(c);
  game.Step(5);
  Up(c);
  EXPECT_EQ(stage.Count("JumpStartJumpMotion"), 2);
}

TEST_F(ChargeButtonTest, RunButtonStartsFullAndIgnoresAReleaseRightAfterThePress) {
  Show(hub->runStageCanvas.get());
  RunStartButton* b = hub->runStageCanvas->runStartButton.get();
  b->Initialize();
  // Cleared by hand so that the check after the press proves the press itself set it.
  hub->beforeGameGroupHided = false;
  EXPECT_NEAR(b->GetProgress(), 1, 1e-6f);
  // Long after start-up, so an unarmed guard would let the tap through.
  game.Step(30);
  ASSERT_GT(Time::realtimeSinceStartup(), 0.3f);
  Vec2 c = Centre(b);
  Down(c);
  EXPECT_TRUE(hub->beforeGameGroupHided);
  // The press stores real time, which moves on although Down set the scale to 0. One frame has
  // passed since, hence the 1/60 s, with 0.02 s of tolerance.
  EXPECT_NEAR(b->startRunRealTime, Time::realtimeSinceStartup() - 1 / 60.0f, 0.02f);
  Up(c);
  EXPECT_EQ(stage.Count("StartRunMotion"), 0);
  EXPECT_EQ(b->runStartButtonState, RunStartButton::RunStartButtonState::active);
  // Held past the guard, the next release over the button starts the run.
  Down(c);
  game.Step(8);
  float expected = b->GetProgress();
  // This button starts at progress 1, so any movement of the charge first shows as a value below
  // 1.
  EXPECT_LT(expected, 1);
  Time::set_timeScale(0);
  Up(c);
  ASSERT_EQ(stage.Count("StartRunMotion"), 1);
  EXPECT_NEAR(stage.values.back(), expected, 1e-5f);
}

TEST_F(ChargeButtonTest, RunButtonLookFollowsTheCharge) {
  Show(hub->runStageCanvas.get());
  RunStartButton* b = hub->runStageCanvas->runStartButton.get();
  b->Initialize();
  auto* rt = b->progressImage->GetComponent<RectTransform>();
  // The size before scaling; the curve's value multiplies it, so a zero width would make the size
  // checks pass for any curve.
  const Vec3 full = b->startSizeDelta;
  ASSERT_GT(full.x, 0);
  // Initialised: colour and size are those at 0.
  EXPECT_NEAR(rt->sizeDelta().x, full.x * b->sizeCurve.Evaluate(0), 1e-3f);
  EXPECT_EQ(b->progressImage->color, b->colorGradient.Evaluate(0));
  // GetProgress is already 1 after Initialize, yet the look is the one for 0. From the press on,
  // size and colour are taken from the current progress.
  Down(Centre(b));
  game.Step(3);
  float p = b->GetProgress();
  EXPECT_NEAR(rt->sizeDelta().x, full.x * b->sizeCurve.Evaluate(p), 1e-3f);
  EXPECT_EQ(b->progressImage->color, b->colorGradient.Evaluate(p));
}

TEST_F(ChargeButtonTest, LadderJumpWaitsForClimbingToBeAllowed) {
  Show(hub->ladderStageCanvas.get());
  LadderJumpButton* b = hub->ladderStageCanvas->ladderJumpButton.get();
  // Initialize copies the two angles from the stage, so they have to be set before it is called.
  stage.minJumpAngle = 15;
  stage.maxJumpAngle = 65;
  b->Initialize();
  EXPECT_EQ(b->minAngle, 15);
  EXPECT_EQ(b->maxAngle, 65);
  Vec2 c = Centre(b);
  // A release over the button while climbing is barred sends nothing and leaves the button active,
  // so it can be tried again without another Initialize. The second gesture then fires and ends
  // it.
  stage.canClimb = false;
  Down(c);
  game.Step(3);
  Up(c);
  EXPECT_EQ(stage.Count("LadderStartJumpMotion"), 0);
  EXPECT_EQ(b->ladderJumpButtonState, LadderJumpButton::LadderJumpButtonState::active);
  stage.canClimb = true;
  Down(c);
  game.Step(3);
  Up(c);
  EXPECT_EQ(stage.Count("LadderStartJumpMotion"), 1);
  EXPECT_EQ(b->ladderJumpButtonState, LadderJumpButton::LadderJumpButtonState::end);
}

TEST_F(ChargeButtonTest, HoldButtonsReleaseByPollingOrUnpress) {
  Show(hub->shootModeCanvas.get());
  ShootModeCanvas* s = hub->shootModeCanvas.get();
  int ups = 0;
  // Neither way of releasing tested here, polling or Unpress, has a pointer event to hand on, so
  // listeners must cope with null.
  s->rotateRightButton->OnUpEvent.AddListener([&](PointerEventData* e) {
    EXPECT_EQ(e, nullptr);
    ++ups;
  });
  Vec2 right = Centre(s->rotateRightButton.get());
  Down(right);
  EXPECT_TRUE(s->rotateRightButton->isPressed);
  s->DoUpdate();
  // Turning right is -1 and turning left is +1 in this canvas.
  EXPECT_EQ(stage.lastRotation, -1);
  // Released anywhere: the polling sees it.
  Input::FeedMouseMove({5, 5});
  game.Step();
  Up({5, 5});
  EXPECT_FALSE(s->rotateRightButton->isPressed);
  EXPECT_EQ(ups, 1);
  s->DoUpdate();
  EXPECT_EQ(stage.lastRotation, 0);
  // Keys come after the buttons.
  Input::FeedKey(KeyCode::A, true);
  game.Step();
  s->DoUpdate();
  EXPECT_EQ(stage.lastRotation, 1);
  Input::FeedKey(KeyCode::A, false);
  game.Step();
  Down(right);
  // Unpress raises the up event while the pointer is still down. A second call finds the button
  // released and raises nothing, so the count stays at 2.
  s->rotateRightButton->Unpress();
  EXPECT_EQ(ups, 2);
  s->rotateRightButton->Unpress();
  EXPECT_EQ(ups, 2);
  Up(right);

  // Ammo: only the player's weapon writes it.
  s->SetAmmoCount(7, 21, true);
  EXPECT_EQ(s->ammoText->text, "7/21");
  s->SetAmmoCount(3, 9, false);
  EXPECT_EQ(s->ammoText->text, "7/21");
  s->SetReloading(true);
  EXPECT_EQ(s->ammoText->text, "Reloading...");
  // Ending a reload leaves the text empty; the former 7/21 does not come back until SetAmmoCount
  // is called again.
  s->SetReloading(false);
  EXPECT_EQ(s->ammoText->text, "");
}

TEST_F(ChargeButtonTest, VehicleEntryResetsBothButtonsAndGroups) {
  VehicleStageCanvas* v = hub->vehicleStageCanvas.get();
  Show(v);
  auto* gas = v->gasGroup->GetComponentInChildren<VehicleGasButton>(true);
  ASSERT_NE(gas, nullptr);
  Vec2 c = Centre(gas);
  Down(c);
  game.Step(3);
  Up(c);
  EXPECT_EQ(stage.Count("GasVehicle"), 1);
  // The switch to the dismount group is given 30 frames to finish, whereas ResetForStageEntry is
  // checked with no frame in between and so must act at once.
  v->ActivateDismountGroup();
  game.Step(30);
  EXPECT_FALSE(v->gasGroup->activeSelf());
  EXPECT_TRUE(v->dismountGroup->activeSelf());
  v->ResetForStageEntry();
  EXPECT_TRUE(v->gasGroup->activeSelf());
  EXPECT_FALSE(v->dismountGroup->activeSelf());
  EXPECT_EQ(gas->vehicleGasButtonState, VehicleGasButton::VehicleGasButtonState::none);
}

TEST_F(ChargeButtonTest, ShootRotationAndLadderClimbFollowTheirPriorities) {
  ShootModeCanvas* s = hub->shootModeCanvas.get();
  struct Case {
    bool right, left, d, a;
    float r;
  };
  // The rows show the order of precedence: the right button beats the left, a button beats the
  // keys, and D beats A. The third row holds both keys and no button and gives -1, the value for
  // D.
  for (Case k : {Case{true, true, false, true, -1}, Case{false, true, true, false, 1}, Case{false, false, true, true, -1},
                 Case{false, false, false, true, 1}, Case{false, false, false, false, 0}}) {
    SCOPED_TRACE(testing::Message() << k.right << k.left << k.d << k.a);
    s->rotateRightButton->isPressed = k.right;
    s->rotateLeftButton->isPressed = k.left;
    Input::FeedKey(KeyCode::D, k.d);
    Input::FeedKey(KeyCode::A, k.a);
    game.Step();
    // No input produces 99, so a result of 0 proves that DoUpdate wrote it and did not just leave
    // the old value.
    stage.lastRotation = 99;
    s->DoUpdate();
    EXPECT_EQ(stage.lastRotation, k.r);
  }
  s->rotateLeftButton->isPressed = false;

  LadderStageCanvas* l = hub->ladderStageCanvas.get();
  hub->beforeGameGroupHided = false;
  stage.canClimb = false;
  l->backClimbButton->isPressed = true;
  // A marker no climb input produces. While climbing is barred GetInput must not even write 0,
  // ForcedDrop must not reach the stage, and the before-game group must stay up.
  stage.lastClimbInput = 7;
  l->GetInput();
  l->ForcedDrop();
  EXPECT_EQ(stage.lastClimbInput, 7);
  EXPECT_EQ(stage.Count("LadderForcedDrop"), 0);
  EXPECT_FALSE(hub->beforeGameGroupHided);
  stage.canClimb = true;
  // Both buttons are held now and back wins with -1. Letting go of back gives +1 for forward, and
  // letting go of both gives 0.
  l->forwardClimbButton->isPressed = true;
  l->GetInput();
  EXPECT_EQ(stage.lastClimbInput, -1);
  EXPECT_TRUE(hub->beforeGameGroupHided);
  l->backClimbButton->isPressed = false;
  l->GetInput();
  EXPECT_EQ(stage.lastClimbInput, 1);
  l->forwardClimbButton->isPressed = false;
  l->GetInput();
  EXPECT_EQ(stage.lastClimbInput, 0);
  l->Hang();
  EXPECT_EQ(stage.Count("LadderHang"), 1);
}

}  // namespace
