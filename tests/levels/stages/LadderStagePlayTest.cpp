// The ladder stage added to the booted first level and played frame by
// frame: its geometry, the climb through the real ladder controls, leaving
// the ladder by a drop or a hang, and the hand-over at the top.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SALerp.h"
#include "engine/Object.h"
#include "engine/Time.h"
#include "engine/anim/Animator.h"
#include "engine/input/Input.h"
#include "engine/ui/RectTransform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/LevelController.h"
#include "levels/game/GameController.h"
#include "levels/objects/LadderGrabUnit.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/LadderStageController.h"
#include "levels/stages/RunStageController.h"
#include "levels/stages/VehicleStageController.h"
#include "support/GameFixture.h"
#include "support/StageInLevel.h"
#include "ui/hub/CanvasController.h"

namespace {

using engine::Vec3;
using Progress = LadderStageController::LadderClimbProgress;

// Takes a ladder stage from its bare field defaults to whole climbs inside the booted level. The
// fixture enters the ladder through LevelController, waits until `canClimb` is set and then holds
// the mouse on the climb buttons, so input passes through the real controls to the stage and on to
// the figure. Progress is a distance along the player's path, from 0 to `maxLadderClimbProgress`,
// and tests set it just short of the top to save the climb. A ladder is left by a drop or a hang,
// which hand the figure to the ragdoll, or by a blend into the next stage.
TEST(LadderStageDefaults, FieldsStartAtTheirDefaults) {
  LadderStageController l;
  EXPECT_EQ(l.ladderLength, 7);
  EXPECT_FLOAT_EQ(l.ladderUnitLength, 0.75f);
  EXPECT_FLOAT_EQ(l.ladderLengthAddition, 0.3f);
  EXPECT_FLOAT_EQ(l.climbSpeedDst, 1.5f);
  EXPECT_FLOAT_EQ(l.hangUnitPerpendicularOffset, 0.25f);
  EXPECT_EQ(l.ladderStartPlayerAnchorOffset, (Vec3{0, 1.197f, 0}));
  EXPECT_EQ(l.ladderEndPlayerAnchorOffset, (Vec3{0, -1.5f, 0}));
  EXPECT_EQ(l.inputType, StageInputType::ladder);
  EXPECT_FALSE(l.canClimb);
  EXPECT_EQ(l.climbProgress, Progress::start);
}

class LadderStagePlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(4);
    ladder = testing_support::AddStageToLevel<LadderStageController>("LevelObjects/LadderStage", {6, 0, 0}, "LadderTest");
    ASSERT_NE(ladder, nullptr);
  }
  void TearDown() override { engine::Time::set_timeScale(1); }
  void Enter(LadderStageController* l = nullptr) {
    // Without an argument the fixture's own ladder is entered.
    LevelController::instance->InitializeStage(l ? l : ladder);
    game.Step(1);
  }
  // Enters and waits until climbing is allowed.
  void EnterAndWait() {
    Enter();
    // With the frame stepped in `Enter` this makes 93 frames, or 1.55 s, just past the wait of one
    // and a half seconds.
    game.Step(92);
    ASSERT_TRUE(ladder->canClimb);
  }
  SController* player() { return ILevelPlayer::controller(); }
  LadderStageCanvas* canvas() { return CanvasController::instance->ladderStageCanvas.get(); }
  // The mouse held on a button of the ladder controls, or let go.
  void Hold(UIButton* b, bool held) {
    // Corners 0 and 2 lie opposite each other, so their mean is the middle of the button. The fed
    // state lasts over the following frames until it is fed again, which is why each hold needs
    // its release.
    Vec3 c[4];
    b->GetComponent<engine::RectTransform>()->GetWorldCorners(c);
    engine::Input::FeedMouseButton(0, held, {(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
  }
  void HoldForward(bool held) { Hold(canvas()->forwardClimbButton.get(), held); }
  float ClimbSpeed() { return player()->animationController->anim->GetFloat(SAController::kLadderClimbSpeed); }
  StageController* Current() { return LevelController::instance->currentStage.stageController.get(); }
  int EnabledRungs() {
    int n = 0;
    // Each enabled collider adds one. The collider at the top is among them, so a ladder with all
    // of them on gives `ladderLength + 1`.
    for (auto* c : ladder->grabCollidersHolder->GetComponentsInChildren<engine::SphereCollider>(true)) n += c->enabled();
    return n;
  }

  testing_support::GameFixture game{"level_0"};
  LadderStageController* ladder = nullptr;
};

TEST_F(LadderStagePlayTest, GeometryFollowsTheEndsAndDegenerateLaddersStayPut) {
  // `turn` is measured from straight up and read in 0..360: an end 4 to the right and 4 up leans
  // 45 degrees clockwise, which gives 315. Ends a millionth apart count as no direction at all, so
  // the result is a zero vector and no turn.
  struct Case {
    const char* what;
    Vec3 end;
    Vec3 dir;
    float turn;  // about depth
  } cases[] = {
      {"up", {6, 4, 0}, {0, 1, 0}, 0},
      {"down", {6, -4, 0}, {0, -1, 0}, 180},
      {"tilted", {10, 4, 0}, {0.70710678f, 0.70710678f, 0}, 315},
      {"degenerate", {6, 0.000001f, 0}, {0, 0, 0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ladder->ladderStart->set_position({6, 0, 0});
    ladder->ladderEnd->set_position(c.end);
    Vec3 d = ladder->GetLadderDirection();
    EXPECT_NEAR((d - c.dir).magnitude(), 0, 1e-5f);
    engine::Quat r = ladder->GetLadderRotation();
    EXPECT_NEAR(StageController::DepthAngle(r), c.turn, 0.01f);
    EXPECT_NEAR(std::fabs(r.x) + std::fabs(r.y), 0, 1e-5f);  // only ever about depth
    // Values outside 0..1 are clamped to the ends and not carried on past them.
    EXPECT_EQ(ladder->GetLadderPoint(-0.5f), ladder->ladderStart->position());
    EXPECT_EQ(ladder->GetLadderPoint(1.5f), ladder->ladderEnd->position());
    EXPECT_NEAR((ladder->GetLadderPoint(0.5f) - (Vec3{6, 0, 0} + c.end) * 0.5f).magnitude(), 0, 1e-5f);
  }
  // Indices run from 0 to `ladderLength`, the last being the top. One beyond that gives negative
  // infinity in all three axes, which a caller can tell from any real position.
  const Vec3 far = ladder->GetLadderCollider(ladder->ladderLength + 1);
  const float inf = -std::numeric_limits<float>::infinity();
  EXPECT_EQ(far.x, inf);
  EXPECT_EQ(far.y, inf);
  EXPECT_EQ(far.z, inf);
  EXPECT_NE(ladder->GetLadderCollider(ladder->ladderLength).x, inf);
}

TEST_F(LadderStagePlayTest, ConfigureLadderSizesTheSpriteAndMakesOneColliderPerRungAndTheTop) {
  // The sprite's height is set before its own scale applies, so it is divided by that scale: 9
  // rungs need 0.3 + 0.75 x 9 = 7.05, and at a scale of 2 the size is 3.525. A ladder of 0 rungs
  // keeps the 0.3 and the one top collider.
  struct Case {
    int length;
    float spriteScaleY;
  } cases[] = {{5, 1}, {9, 2}, {0, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    engine::SpriteRenderer* sr = ladder->ladderTiledGraphics.get();
    sr->transform()->set_localScale({1, c.spriteScaleY, 1});
    // Kept to show that configuring changes the height of the sprite and leaves its width alone.
    const float width = sr->size.x;
    ladder->ConfigureLadder(c.length);
    game.Step(1);  // the old colliders go at the end of the frame
    EXPECT_EQ(ladder->ladderLength, c.length);
    EXPECT_NEAR(sr->size.y, (0.3f + 0.75f * c.length) / c.spriteScaleY, 1e-4f);
    EXPECT_FLOAT_EQ(sr->size.x, width);
    auto colliders = ladder->grabCollidersHolder->GetComponentsInChildren<engine::SphereCollider>(true);
    ASSERT_EQ(colliders.size(), static_cast<size_t>(c.length + 1));
    for (size_t i = 0; i < colliders.size(); ++i) {
      EXPECT_FLOAT_EQ(colliders[i]->radius, ladder->grabColliderRadius);
      EXPECT_TRUE(colliders[i]->isTrigger);
      // Centers are local to the holder and have to be turned into world space first. Comparing by
      // index also fixes the order: collider `i` belongs to rung `i`.
      Vec3 world = ladder->grabCollidersHolder->transform()->TransformPoint(colliders[i]->center);
      EXPECT_NEAR((world - ladder->GetLadderCollider(static_cast<int>(i))).magnitude(), 0, 1e-4f);
    }
    EXPECT_NEAR(ladder->ladderEnd->position().y - ladder->ladderStart->position().y, 0.75f * c.length, 1e-4f);
    // The ladder stands upright here, so the anchor offset can be added without turning it.
    EXPECT_NEAR((ladder->playerPathStartPoint->position() - ladder->ladderStart->position() -
                 ladder->ladderStartPlayerAnchorOffset).magnitude(), 0, 1e-4f);
  }
}

TEST_F(LadderStagePlayTest, EntryPutsTheFigureOnThePathStartAndClimbingWaitsOneAndAHalfSeconds) {
  // Tilted before the entry, so that the root of the figure has to take over the 10 degrees as
  // well as the position.
  ladder->transform()->set_rotation(engine::Quat::AngleAxis(10, Vec3::forward()));
  ladder->ConfigureLadder(7);
  Enter();
  EXPECT_EQ(LadderStageController::instance, ladder);
  EXPECT_EQ(ladder->stageState, StageState::active);
  EXPECT_TRUE(GameController::instance->isAbleToRestart);
  EXPECT_EQ(game.log().Count("LoadStage: LadderTest (LadderStageController)"), 1);
  EXPECT_TRUE(canvas()->gameObject()->activeSelf());
  // The grab colliders are off while the figure climbs; the drop test shows when they return.
  EXPECT_EQ(EnabledRungs(), 0);
  // The climb is measured between the two points of the player's path, which are offset from the
  // ends of the ladder, and not over the ladder's own length.
  EXPECT_NEAR(ladder->maxLadderClimbProgress,
              (ladder->playerPathEndPoint->position() - ladder->playerPathStartPoint->position()).magnitude(), 1e-4f);
  engine::Transform* body = player()->animationController->rootTransform();
  EXPECT_NEAR((body->position() - ladder->GetPlayerLadderPoint(0)).magnitude(), 0, 1e-4f);
  EXPECT_NEAR(StageController::DepthAngle(body->rotation()), 10, 0.05f);

  // Held from before the wait is over, so the first 86 frames show that early input is ignored and
  // that no progress is saved up for later.
  HoldForward(true);
  game.Step(85);  // 1.43 s
  EXPECT_FALSE(ladder->canClimb);
  EXPECT_FLOAT_EQ(ladder->ladderClimbProgress, 0);
  game.Step(6);
  EXPECT_TRUE(ladder->canClimb);
  game.Step(30);
  // Half a second at 1.5 units per second is 0.75; the lower bound leaves room for the frame in
  // which climbing starts.
  EXPECT_GT(ladder->ladderClimbProgress, 0.6f);
  EXPECT_EQ(ladder->climbProgress, Progress::middle);
  EXPECT_FLOAT_EQ(ClimbSpeed(), 1);
  HoldForward(false);
}

TEST_F(LadderStagePlayTest, TheClimbIsClampedSlowedBySlowMotionAndStopsAtTheTopWithoutAClipInput) {
  EnterAndWait();
  // Back at the bottom stays at 0.
  Hold(canvas()->backClimbButton.get(), true);
  game.Step(5);
  Hold(canvas()->backClimbButton.get(), false);
  // One frame without input lets the stage write the clip speed back to 0 before it is read.
  game.Step(1);
  EXPECT_FLOAT_EQ(ladder->ladderClimbProgress, 0);
  EXPECT_FLOAT_EQ(ClimbSpeed(), 0);

  HoldForward(true);
  game.Step(20);
  const float before = ladder->ladderClimbProgress;
  // 20 frames are a third of a second, so the climb gains 0.5; at half speed the same number of
  // frames gains 0.25.
  EXPECT_NEAR(before, 1.5f * 20 / 60, 0.03f);
  engine::Time::set_timeScale(0.5f);
  game.Step(20);
  EXPECT_NEAR(ladder->ladderClimbProgress - before, 0.5f * 1.5f * 20 / 60, 0.03f);
  engine::Time::set_timeScale(1);

  // One frame short of the top, with a value the climb would overwrite.
  ladder->ladderClimbProgress = ladder->maxLadderClimbProgress - 0.01f;
  // 7 is a marker. One frame climbs 0.025, more than the 0.01 left, so the next step reaches the
  // top and is clamped there. Reading 7 afterwards proves that this frame did not write the clip
  // speed; a later frame sets it to 0 although the button is still held.
  player()->animationController->anim->SetFloat(SAController::kLadderClimbSpeed, 7);
  game.Step(1);
  EXPECT_FLOAT_EQ(ladder->ladderClimbProgress, ladder->maxLadderClimbProgress);
  EXPECT_EQ(ladder->climbProgress, Progress::end);
  EXPECT_FLOAT_EQ(ClimbSpeed(), 7);
  game.Step(60);
  // No next stage: the figure stays at the top, still on the stage.
  EXPECT_FLOAT_EQ(ladder->ladderClimbProgress, ladder->maxLadderClimbProgress);
  EXPECT_FLOAT_EQ(ClimbSpeed(), 0);
  EXPECT_EQ(ladder->stageState, StageState::active);
  EXPECT_TRUE(ladder->canClimb);
  engine::Transform* body = player()->animationController->rootTransform();
  EXPECT_NEAR((body->position() - ladder->GetPlayerLadderPoint(1)).magnitude(), 0, 1e-4f);
  HoldForward(false);
}

TEST_F(LadderStagePlayTest, TheDropFlingsTheRagdollWithTheLastFramesDisplacementTimesFiftyAndTheRungsComeBack) {
  EnterAndWait();
  HoldForward(true);
  game.Step(20);
  // Copied before the drop. The value is a displacement per frame and not a speed per second: 1.5
  // / 60 = 0.025, which the drop turns into 0.025 x 50 = 1.25.
  const Vec3 v = ladder->playerVelocity;
  EXPECT_NEAR(v.magnitude(), 1.5f / 60, 2e-3f);
  HoldForward(false);
  canvas()->ForcedDrop();
  EXPECT_EQ(player()->controllerState, SCState::physics);
  // Checked with no frame in between, so neither gravity nor the joints have changed the limbs yet
  // and all of them share one velocity.
  for (auto& l : player()->physicsController->physicsLimbs)
    EXPECT_NEAR((l->rb->velocity() - v * 50).magnitude(), 0, 1e-4f) << l->limbName;
  EXPECT_EQ(ladder->stageState, StageState::passed);
  EXPECT_EQ(EnabledRungs(), 0);
  // 115 frames are 1.92 s and 10 more make 2.08 s, which puts the return of the rungs at about two
  // seconds after the drop.
  game.Step(115);
  EXPECT_EQ(EnabledRungs(), 0);
  game.Step(10);
  EXPECT_EQ(EnabledRungs(), ladder->ladderLength + 1);
  // A second drop on a passed stage does nothing.
  ladder->stageState = StageState::none;
  // Neither call may act while the stage is not active; a hang that did would leave a grab unit
  // under the ladder, which is what the search looks for.
  ladder->ForcedDrop();
  ladder->Hang();
  game.Step(1);
  EXPECT_EQ(ladder->GetComponentsInChildren<LadderGrabUnit>(true).size(), 0u);
}

TEST_F(LadderStagePlayTest, AHangPlacesOneHandleBesideTheHandsThatGoesWhenTheLastHandLetsGo) {
  // Without a body to attach to, the handle is kinematic and holds itself in place; with one it is
  // tied to that body by a fixed joint.
  struct Case {
    bool attached;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.attached);
    ladder->stageState = StageState::none;
    engine::Rigidbody* anchor = nullptr;
    if (c.attached) {
      engine::Object* o = engine::Object::Create("Anchor");
      o->transform()->set_position({6, 3, 0});
      anchor = o->AddComponent<engine::Rigidbody>();
      // A kinematic anchor is not moved by forces, so the weight hanging on the joint cannot pull
      // it away.
      anchor->isKinematic = true;
      ladder->attachRigidbody = anchor;
    }
    EnterAndWait();
    HoldForward(true);
    game.Step(30);
    HoldForward(false);
    SPController* phys = player()->physicsController.get();
    canvas()->Hang();
    auto units = ladder->GetComponentsInChildren<LadderGrabUnit>(true);
    ASSERT_EQ(units.size(), 1u);
    engine::Object* unit = units[0]->gameObject();
    Vec3 hands = phys->GetMiddleGrabPoint();
    // The 0.25 is the default `hangUnitPerpendicularOffset`, which for an upright ladder points
    // along x, here to the left of the hands.
    EXPECT_NEAR((unit->transform()->position() - (hands + Vec3{-0.25f, 0, 0})).magnitude(), 0, 1e-3f);
    auto* body = unit->GetComponent<engine::Rigidbody>();
    auto* joint = unit->GetComponent<engine::FixedJoint>();
    if (c.attached) {
      ASSERT_NE(joint, nullptr);
      EXPECT_EQ(joint->connectedBody.get(), anchor);
    } else {
      EXPECT_EQ(joint, nullptr);
      EXPECT_TRUE(body->isKinematic);
    }
    ASSERT_TRUE(phys->isGrabbing());
    int holding = 0;
    // Both hands have to hold on at first, or taking one off would not test that the handle waits
    // for the last.
    for (auto& h : phys->grabLimbs) holding += h.state == GrabLimbState::grab;
    ASSERT_EQ(holding, 2);
    // One hand off: the handle stays for the other.
    engine::Object::Destroy(phys->grabLimbs[0].connectionHJ.get());
    game.Step(3);
    // The Ref turns false once its object is destroyed, which the raw `unit` pointer could not
    // show.
    engine::Ref<engine::Object> alive(unit);
    ASSERT_TRUE(alive);
    phys->Ungrab();
    game.Step(1);
    EXPECT_FALSE(alive);
    if (anchor) {
      // The ladder lets go of the anchor before the anchor is destroyed, so it is left with no
      // body attached.
      ladder->attachRigidbody.reset();
      engine::Object::Destroy(anchor->gameObject());
    }
    // 2.2 seconds outlast the delay of about two seconds seen in the drop test before the next
    // round starts.
    game.Step(130);
  }
}

TEST_F(LadderStagePlayTest, AtTheTopTheLadderHandsOverToARunStageOrAnotherLadderAfterAOneSecondBlend) {
  RunStageController* run = nullptr;
  // The run stage comes from the level's own list and is found by its name; the cast relies on
  // "Second" being a run stage.
  for (auto& s : LevelController::instance->stages)
    if (s.stageController && s.stageController->stageName == "Second") run = static_cast<RunStageController*>(s.stageController.get());
  ASSERT_NE(run, nullptr);
  auto* upper =
      testing_support::AddStageToLevel<LadderStageController>("LevelObjects/LadderStage", {9, 3, 0}, "LadderUpper");
  ASSERT_NE(upper, nullptr);
  struct Case {
    StageController* next;
  } cases[] = {{upper}, {run}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.next->ToString());
    // The stage ends each round as passed, so it is freed by hand before the next entry.
    ladder->stageState = StageState::none;
    ladder->nextStageController = c.next;
    EnterAndWait();
    ladder->ladderClimbProgress = ladder->maxLadderClimbProgress - 0.01f;
    // Counted before the hand-over, as the baseline for the copies made during it: one frame into
    // the blend just one skeleton more may exist.
    const size_t skeletons = engine::Object::FindObjectsOfType<SAController>(true).size();
    HoldForward(true);
    game.Step(2);  // the top, then the hand-over in the next frame's update
    HoldForward(false);
    EXPECT_EQ(ladder->stageState, StageState::passed);
    EXPECT_FALSE(GameController::instance->isAbleToRestart);
    EXPECT_TRUE(player()->lerpController->isBlending());
    // The ladder stays the current stage and restarting stays locked for as long as the blend
    // runs; both change together when it ends.
    EXPECT_EQ(Current(), ladder);
    // The pose copy is gone once the ragdoll took it; only the blend's own skeleton is left.
    game.Step(1);
    EXPECT_EQ(engine::Object::FindObjectsOfType<SAController>(true).size(), skeletons + 1);
    // 56 frames after the hand-over are 0.93 s, with the blend still running; 6 more make 1.03 s,
    // and the next stage has taken over.
    game.Step(55);
    EXPECT_EQ(Current(), ladder);
    EXPECT_FALSE(GameController::instance->isAbleToRestart);
    game.Step(6);
    EXPECT_EQ(Current(), c.next);
    EXPECT_TRUE(GameController::instance->isAbleToRestart);
    EXPECT_EQ(c.next->stageState, StageState::active);
    engine::Transform* body = player()->animationController->rootTransform();
    // Just the ladder is checked for position: the figure must stand at the lower end of the new
    // player path.
    if (c.next == upper) EXPECT_NEAR((body->position() - upper->GetPlayerLadderPoint(0)).magnitude(), 0, 1e-3f);
    // The level goes back to its first stage and the one just entered is reset, so the next round
    // does not begin on it.
    LevelController::instance->InitializeStage(LevelController::instance->initializationStage.stageController.get());
    c.next->OnResetToInitialStage();
    game.Step(130);
  }
}

TEST_F(LadderStagePlayTest, ANextStageOfAnotherKindLeavesThePlayerFreeAtTheTop) {
  engine::Object* o = engine::Object::Create("Vehicle");
  o->transform()->SetParent(LevelController::instance->transform());
  auto* vehicle = o->AddComponent<VehicleStageController>();
  // A new object is not in the level's list of stages by itself, so it is entered by hand as well
  // as being placed under the level.
  LevelController::instance->stages.push_back(LevelStage{vehicle});
  ladder->nextStageController = vehicle;
  EnterAndWait();
  ladder->ladderClimbProgress = ladder->maxLadderClimbProgress - 0.01f;
  HoldForward(true);
  // Far more than the two frames a hand-over needs to begin, so a stage still active here shows
  // that none was started.
  game.Step(30);
  HoldForward(false);
  EXPECT_EQ(ladder->climbProgress, Progress::end);
  EXPECT_EQ(ladder->stageState, StageState::active);
  EXPECT_EQ(Current(), ladder);
  EXPECT_TRUE(ladder->canClimb);
  // The stage is still active at the top, so the controls can still take the figure off the
  // ladder.
  canvas()->ForcedDrop();
  EXPECT_EQ(player()->controllerState, SCState::physics);
}

}  // namespace
