// The stage-entry transitions in the booted first level, with the level's
// own player: torso triggers into jump and run stages, and hang-climbs from
// an edge or a ladder's rungs, held by the ragdoll's real grab joints.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SAnimationCallbacks.h"
#include "core/events/EventManager.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "levels/LevelController.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/game/GameController.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/LadderStageController.h"
#include "levels/stages/RunStageController.h"
#include "levels/transitions/GrabListener.h"
#include "levels/transitions/HangClimbJump.h"
#include "levels/transitions/HangClimbLadder.h"
#include "levels/transitions/HangClimbStand.h"
#include "levels/transitions/JumpStageEnterTrigger.h"
#include "levels/transitions/RunStageEnterTrigger.h"
#include "support/GameFixture.h"
#include "support/StageInLevel.h"

namespace {

using engine::Vec3;

// Drives the player into stages by torso contact, by hanging from an edge and by grabbing a ladder
// rung, and checks the wait, the blend and the single load that follow. SetUp boots the level,
// adds a jump stage and finds the level's run stage and the player's controller. A typical test
// gets past the restart gate, points a spawned trigger at its target, holds the figure still with
// Fly, then feeds it a contact or a grab and steps the clock. Stage states and the restart flags
// live in shared controllers, so looping tests restore them after each case.
class StageTransitionsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(4);
    jump = testing_support::AddStageToLevel<JumpStageController>("LevelObjects/JumpStage", {-30, 20, 0}, "JumpT");
    ASSERT_NE(jump, nullptr);
    sc = ILevelPlayer::controller();
    ASSERT_NE(sc, nullptr);
    // The run stage is the level's own, found by its name. The cast is unchecked, so the stage
    // called Second has to stay a RunStageController.
    for (auto& s : LevelController::instance->stages)
      if (s.stageController && s.stageController->stageName == "Second")
        run = static_cast<RunStageController*>(s.stageController.get());
    ASSERT_NE(run, nullptr);
  }
  GameController* gc() { return GameController::instance; }
  // Steps 40 frames, about 0.67 s, to outlast the half second after a restart in which map stages
  // can't be triggered. Call it before any contact or grab that is meant to count.
  void PastTheGate() {
    game.Step(40);
    ASSERT_TRUE(gc()->CanTriggerMapStages());
  }
  StageController* Current() { return LevelController::instance->currentStage.stageController.get(); }
  // Returns null for an unknown name, so callers that use the result directly depend on the name
  // being right.
  SPhysicsLimb* Limb(const std::string& name) {
    for (auto& l : sc->physicsController->physicsLimbs)
      if (l && l->limbName == name) return l.get();
    return nullptr;
  }
  // Builds an object from a template and returns the T found on it or below it, or null if there
  // is none. The object stays in the world until the test destroys it.
  template <typename T>
  T* Spawn(const std::string& templ, Vec3 at = {-50, -50, 0}) {
    engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate(templ), at, engine::Quat::identity());
    return o ? o->GetComponentInChildren<T>() : nullptr;
  }
  // The figure falls free, held still: its hands grab what is put at them.
  void Fly() {
    // The tests grab by hand, one step at a time.
    sc->physicsControllerSettings.useAutoGrab = false;
    sc->controllerState = SCState::physics;
    sc->EnableSPhysicsObject(true);
    // Kinematic bodies are not pulled by gravity, so the hands stay where the grips are put
    // however many frames a test steps.
    for (auto& l : sc->physicsController->physicsLimbs) l->rb->isKinematic = true;
  }
  GrabLimb& Hand(int i) { return sc->physicsController->grabLimbs[static_cast<size_t>(i)]; }
  // A grabbable box of `edge` at hand i's grab point, and the grab step.
  void GrabWith(engine::Object* edge, int i) {
    engine::Object* o = engine::Object::Create("Grip" + std::to_string(i));
    o->layer = edge->layer;
    // As a child of the edge the grip counts as part of it, so a grab on the box reaches the
    // listener on the edge. The layer is copied above for the same reason: the box must be as
    // grabbable as the edge.
    o->transform()->SetParent(edge->transform());
    o->transform()->set_position(Hand(i).grabPoint->position());
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->size = {0.05f, 0.05f, 1};
    b->isTrigger = true;
    game.Step(1);  // the new collider joins the physics world
    sc->physicsController->StepGrab();
  }
  void LetGo(int i) {
    // Removes the joint as if the hold had broken. The frame lets the destruction take effect, and
    // StepGrab then finds the joint gone and reports the release.
    engine::Object::Destroy(Hand(i).connectionHJ.get());
    game.Step(1);
    sc->physicsController->StepGrab();
  }

  testing_support::GameFixture game{"level_0"};
  JumpStageController* jump = nullptr;
  RunStageController* run = nullptr;
  SController* sc = nullptr;
};

// ---- torso triggers ----

TEST_F(StageTransitionsTest, OnlyTheThreeSpineLimbsStartAnEntryAndOnlyAfterTheHalfSecondGate) {
  auto* entry = Spawn<JumpStageEnterTrigger>("LevelObjects/JumpStageEnterTrigger");
  ASSERT_NE(entry, nullptr);
  entry->targetStage = jump;
  // Inside the gate even the torso does nothing.
  gc()->lastRestartRealTime = engine::Time::realtimeSinceStartup();
  entry->OnTriggerEnterEvent(Limb("spine0")->col.get(), entry->trigger.get());
  EXPECT_FALSE(entry->isWaiting());
  PastTheGate();
  const char* limbs[] = {"spine0", "spine1", "spine2", "head",   "rarm1", "rarm2", "larm1",
                         "larm2",  "rleg1",  "rleg2",  "rleg3", "lleg1", "lleg2", "lleg3"};
  int started = 0;
  for (const char* name : limbs) {
    SPhysicsLimb* l = Limb(name);
    ASSERT_NE(l, nullptr) << name;
    entry->OnTriggerEnterEvent(l->col.get(), entry->trigger.get());
    // Searching backwards from position 0 can match at the start alone, so this is a test for the
    // prefix "spine".
    const bool spine = std::string(name).rfind("spine", 0) == 0;
    EXPECT_EQ(entry->isWaiting(), spine) << name;
    started += entry->isWaiting();
    if (entry->isWaiting()) {
      // Stop it again through a passed target: the check after the wait finds it taken.
      jump->stageState = StageState::active;
      // 50 frames are about 0.83 s, longer than the jump entry's wait of 0.75 s, so the check
      // after the wait has run by then.
      game.Step(50);
      EXPECT_FALSE(entry->isLerping);
      jump->stageState = StageState::none;
    }
  }
  EXPECT_EQ(started, 3);
  // The entry looks at the target's state before asking for the load, so no refusal is ever
  // logged.
  EXPECT_EQ(game.log().Count("Can't load stage: NOT none state (maybe can be used just once in config?)"), 0);
}

TEST_F(StageTransitionsTest, RunAndJumpEntriesWaitBlendAndEnterOnceForThreeSpineLimbs) {
  struct Case {
    const char* templ;
    float wait, blend;
  } cases[] = {{"LevelObjects/JumpStageEnterTrigger", 0.75f, 0.5f}, {"LevelObjects/RunStageEnterTrigger", 0.2f, 0.3f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    PastTheGate();
    // Spawned through the base class, as each kind holds a target of its own stage type; the casts
    // below find out which kind it is.
    StageEnterTrigger* entry = Spawn<StageEnterTrigger>(c.templ);
    StageController* target = nullptr;
    if (auto* j = dynamic_cast<JumpStageEnterTrigger*>(entry)) {
      j->targetStage = jump;
      target = jump;
    }
    if (auto* r = dynamic_cast<RunStageEnterTrigger*>(entry)) {
      r->targetStage = run;
      target = run;
    }
    ASSERT_NE(target, nullptr);
    Fly();
    // The log keeps growing over both cases, so counts are taken first and compared as
    // differences.
    const int loads = game.log().Count("LoadStage: " + target->ToString());
    const int refused = game.log().Count("Can't load stage: NOT none state (maybe can be used just once in config?)");
    for (const char* name : {"spine0", "spine1", "spine2"})
      entry->OnTriggerEnterEvent(Limb(name)->col.get(), entry->trigger.get());
    // Three limbs have touched in the same frame. The second and third must not start a wait of
    // their own, which the load count below would show.
    ASSERT_TRUE(entry->isWaiting());
    // At 0.02 s a frame the jump wait is 0.75 * 50 = 37.5, cut to 37. After 35 frames, 0.70 s,
    // nothing may have begun; after 38, 0.76 s, the blend must be on.
    const int waitFrames = static_cast<int>(c.wait * 50);
    game.Step(waitFrames - 2, 0.02f);
    EXPECT_FALSE(entry->isLerping);
    game.Step(3, 0.02f);
    ASSERT_TRUE(entry->isLerping);
    EXPECT_FALSE(gc()->isAbleToRestart);
    // The clip is frozen on its pose and the animated root already stands at the anchor while the
    // ragdoll is blended towards it.
    EXPECT_EQ(sc->animationController->anim->speed, 0);
    EXPECT_NEAR((sc->animationController->rootTransform()->position() - entry->animationAnchorPoint->position()).magnitude(),
                0, 1e-4f);
    // For the jump 0.5 * 50 = 25 frames: after 22 the stage must not be entered yet, after 27 it
    // must be. The margins absorb the frame in which the blend began.
    const int blendFrames = static_cast<int>(c.blend * 50);
    game.Step(blendFrames - 3, 0.02f);
    EXPECT_NE(Current(), target);
    game.Step(5, 0.02f);
    EXPECT_EQ(Current(), target);
    EXPECT_FALSE(entry->isLerping);
    EXPECT_EQ(sc->animationController->anim->speed, 1);
    EXPECT_EQ(game.log().Count("LoadStage: " + target->ToString()), loads + 1);
    EXPECT_EQ(game.log().Count("Can't load stage: NOT none state (maybe can be used just once in config?)"), refused);
    // A stage that isn't in none is refused, so the first stage is set back by hand before it is
    // entered again for the next case.
    LevelController::instance->initializationStage.stageController->stageState = StageState::none;
    LevelController::instance->InitializeStage(LevelController::instance->initializationStage.stageController.get());
    target->OnResetToInitialStage();
    game.Step(5);
  }
}

TEST_F(StageTransitionsTest, ARunEntryWhoseStageIsTakenDuringTheWaitDoesNothing) {
  auto* entry = Spawn<RunStageEnterTrigger>("LevelObjects/RunStageEnterTrigger");
  entry->targetStage = run;
  PastTheGate();
  Fly();
  entry->OnTriggerEnterEvent(Limb("spine2")->col.get(), entry->trigger.get());
  ASSERT_TRUE(entry->isWaiting());
  LevelController::instance->InitializeStage(run);  // another way in, before the check
  // 20 frames of 0.02 s are 0.4 s, twice the run entry's wait, so the check after it has been
  // made.
  game.Step(20, 0.02f);
  EXPECT_FALSE(entry->isLerping);
  EXPECT_EQ(game.log().Count("Can't load stage: NOT none state (maybe can be used just once in config?)"), 0);
}

TEST_F(StageTransitionsTest, AJumpEntryDoesNothingWhileItsStageIsCurrentOrTakenDuringTheWait) {
  auto* entry = Spawn<JumpStageEnterTrigger>("LevelObjects/JumpStageEnterTrigger");
  entry->targetStage = jump;
  PastTheGate();
  // Current (back in none, as a multiple stage is after its pass).
  LevelController::instance->InitializeStage(jump);
  game.Step(2);
  // With the state back in none, being the current stage is the one reason left for the entry to
  // refuse.
  jump->stageState = StageState::none;
  entry->OnTriggerEnterEvent(Limb("spine1")->col.get(), entry->trigger.get());
  EXPECT_FALSE(entry->isWaiting());
  // Not current at the touch, but entered by another way before the check.
  LevelController::instance->InitializeStage(run);
  game.Step(2);
  Fly();
  // The run stage is current now, so this touch is accepted; the jump stage is then entered during
  // the wait, and the second check has to catch it.
  entry->OnTriggerEnterEvent(Limb("spine1")->col.get(), entry->trigger.get());
  ASSERT_TRUE(entry->isWaiting());
  LevelController::instance->InitializeStage(jump);
  game.Step(50);
  EXPECT_FALSE(entry->isLerping);
  EXPECT_EQ(game.log().Count("Can't load stage: NOT none state (maybe can be used just once in config?)"), 0);
}

// ---- grab listener ----

TEST_F(StageTransitionsTest, TheGrabFlagStaysWhileEitherHandHolds) {
  auto* edge = Spawn<GrabListener>("LevelObjects/GrabEdge");
  ASSERT_NE(edge, nullptr);
  std::vector<std::string> events;
  edge->OnGrabEvent.Add([&](GrabLimb* g, engine::Rigidbody*) { events.push_back("grab " + g->limbName); });
  edge->OnUngrabEvent.Add([&](GrabLimb* g) { events.push_back("ungrab " + g->limbName); });
  Fly();
  GrabWith(edge->gameObject(), 0);
  GrabWith(edge->gameObject(), 1);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_TRUE(edge->isGrabed);
  LetGo(0);
  // Each hand reports its own release, while the flag speaks for both and stays up as long as one
  // still holds.
  EXPECT_EQ(events.size(), 3u);
  EXPECT_TRUE(edge->isGrabed);
  LetGo(1);
  EXPECT_EQ(events.size(), 4u);
  EXPECT_FALSE(edge->isGrabed);
}

// ---- hang-climbs from an edge ----

TEST_F(StageTransitionsTest, HoldingAnEdgeClimbsIntoItsRunOrJumpStageThroughTheHangToRunClip) {
  struct Case {
    const char* templ;
    bool toJump;
  } cases[] = {{"LevelObjects/GrabEdge", false}, {"LevelObjects/GrabEdgeJump", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.templ);
    PastTheGate();
    auto* edge = Spawn<GrabListener>(c.templ, {-40, -40, 0});
    // The transition sits on the same object as the listener. Its kind decides the target, a run
    // stage for standing up or a jump stage.
    HangClimbTransition* climb = edge->GetComponent<HangClimbTransition>();
    StageController* target = nullptr;
    if (auto* s = dynamic_cast<HangClimbStand*>(climb)) {
      s->targetStage = run;
      target = run;
    }
    if (auto* j = dynamic_cast<HangClimbJump*>(climb)) {
      j->targetStage = jump;
      target = jump;
    }
    ASSERT_EQ(c.toJump, target == jump);
    Fly();
    GrabWith(edge->gameObject(), 0);
    GrabWith(edge->gameObject(), 1);
    ASSERT_TRUE(climb->delayHandle.running());
    LetGo(0);  // one hand is enough to keep hanging
    // Together these steps close in on the delay: after 1.42 s nothing has happened, and five
    // frames later, at about 1.52 s, the climb has begun and restarts are blocked.
    game.Step(70, 0.02f);  // 1.42 s
    EXPECT_TRUE(gc()->isAbleToRestart);
    game.Step(5, 0.02f);
    EXPECT_FALSE(gc()->isAbleToRestart);
    SAController* anim = sc->animationController.get();
    EXPECT_EQ(anim->anim->currentStateName(), "hang_to_run");
    EXPECT_EQ(anim->anim->speed, 0);
    engine::Transform* anchor = edge->transform()->Find("Anchor");
    ASSERT_NE(anchor, nullptr);
    EXPECT_NEAR((anim->rootTransform()->position() - anchor->position()).magnitude(), 0, 1e-4f);
    game.Step(48, 0.02f);  // the 1 s blend
    EXPECT_NE(Current(), target);
    game.Step(5, 0.02f);
    EXPECT_EQ(anim->anim->speed, 1);
    // The stage is entered from the clip's callback and not at the end of the blend, so the clip
    // is given up to 300 frames, 6 s, to get there.
    for (int i = 0; i < 300 && Current() != target; ++i) game.Step(1, 0.02f);
    EXPECT_EQ(Current(), target);
    // The callback must be empty after use, or a later run of the same clip would enter this stage
    // again.
    EXPECT_FALSE(static_cast<bool>(anim->animationCallbacks->OnHangToRunAnimation));
    // Lets go before the stages are put back and the edge is destroyed, so the next case starts
    // with free hands.
    sc->physicsController->Ungrab();
    LevelController::instance->InitializeStage(LevelController::instance->initializationStage.stageController.get());
    target->OnResetToInitialStage();
    engine::Object::Destroy(edge->gameObject());
    game.Step(60);
  }
}

TEST_F(StageTransitionsTest, AHoldIsCancelledByLettingGoARestartTheGateOrATakenStage) {
  enum class How { letGo, restart, gate, taken, stranger };
  struct Case {
    const char* what;
    How how;
  } cases[] = {{"let go", How::letGo},
               {"in-game restart", How::restart},
               {"within half a second", How::gate},
               {"stage not none", How::taken},
               {"not the player's hand", How::stranger}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    PastTheGate();
    // Set up front, so that finding it still true at the end shows that no climb began.
    gc()->isAbleToRestart = true;
    auto* edge = Spawn<GrabListener>("LevelObjects/GrabEdge", {-40, -40, 0});
    auto* climb = edge->GetComponent<HangClimbStand>();
    climb->targetStage = run;
    const StageController* before = Current();
    if (c.how == How::gate) gc()->lastRestartRealTime = engine::Time::realtimeSinceStartup();
    if (c.how == How::taken) run->stageState = StageState::active;
    ILevelPlayer* player = ILevelPlayer::instance();
    // Without a player instance the hand can't be recognised as the player's. It is put back
    // before the long wait below, so just the grab happens without it.
    if (c.how == How::stranger) ILevelPlayer::set_instance(nullptr);
    Fly();
    GrabWith(edge->gameObject(), 0);
    if (c.how == How::letGo) {
      // 30 frames are 0.6 s, well inside the delay of about 1.5 s, so the hold is broken off while
      // it is still being timed.
      game.Step(30, 0.02f);
      sc->physicsController->Ungrab();
      EXPECT_FALSE(edge->isGrabed);
    }
    if (c.how == How::restart) {
      game.Step(30, 0.02f);
      EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
      // The restart stops the timer at once, although the hand is still holding the edge.
      EXPECT_FALSE(climb->delayHandle.running());
    }
    ILevelPlayer::set_instance(player);
    // 2 s, longer than the delay, so a climb that had not been cancelled would show by now.
    game.Step(100, 0.02f);
    EXPECT_TRUE(gc()->isAbleToRestart);
    EXPECT_FALSE(sc->lerpController->isBlending());
    EXPECT_EQ(Current(), before);
    run->stageState = StageState::none;
    sc->physicsController->Ungrab();
    engine::Object::Destroy(edge->gameObject());
    game.Step(60);
  }
}

// ---- hang-climb onto a ladder ----

TEST(HangClimbLadderRungs, TheNearestRungBelowTheTopStartsTheClimbTwoRungsLower) {
  struct Case {
    int rung, length;
    float share;
  } cases[] = {{0, 7, 0}, {1, 7, 0}, {2, 7, 0}, {5, 7, 3.0f / 7}, {6, 7, 4.0f / 7}, {3, 0, 0}, {-1, 7, 0}};
  // The share is (rung - 2) / length and never below 0: rung 5 of 7 gives 3/7, rung 1 gives 0. A
  // length of 0 and a rung of -1 give 0 as well, without a division by zero.
  for (const Case& c : cases) EXPECT_FLOAT_EQ(HangClimbLadder::StartShare(c.rung, c.length), c.share) << c.rung;
}

TEST_F(StageTransitionsTest, GrabbingARungEntersTheLadderLowerDownAndBlocksRestartUntilTheBlendEnds) {
  auto* ladder = testing_support::AddStageToLevel<LadderStageController>("LevelObjects/LadderStage", {-40, -45, 0}, "LadderT");
  ASSERT_NE(ladder, nullptr);
  HangClimbLadder* climb = ladder->stageClimbTransition.get();
  ASSERT_NE(climb, nullptr);
  // Nearest rungs: the top one is never taken.
  struct Rung {
    int near, want;
  } rungs[] = {{0, 0}, {3, 3}, {6, 6}, {7, 6}};
  for (const Rung& r : rungs)
    EXPECT_EQ(HangClimbLadder::NearestRung(*ladder, ladder->GetLadderCollider(r.near) + Vec3{0.05f, 0, 0}), r.want);
  LadderStageController empty;
  // A ladder without rungs has no nearest one; -1 says so, and StartShare turns it into 0.
  empty.ladderLength = 0;
  EXPECT_EQ(HangClimbLadder::NearestRung(empty, {}), -1);

  PastTheGate();
  Fly();
  // The right hand on rung 5.
  const Vec3 rung = ladder->GetLadderCollider(5);
  // The whole figure is moved by the one vector that brings the hand to the rung, so its shape and
  // the distances between its limbs stay as they were.
  const Vec3 shift = rung - Hand(0).grabPoint->position();
  for (auto& l : sc->physicsController->physicsLimbs) l->transform()->set_position(l->transform()->position() + shift);
  game.Step(1);
  sc->physicsController->StepGrab();
  ASSERT_EQ(Hand(0).state, GrabLimbState::grab);
  EXPECT_TRUE(climb->isGrabbingLadder);
  // Just past the delay. Unlike the edge climb, the ladder stage is already current here while the
  // blend is still going on.
  game.Step(76, 0.02f);  // 1.52 s
  EXPECT_EQ(Current(), ladder);
  EXPECT_FALSE(gc()->isAbleToRestart);
  // Grabbed at rung 5, the climb starts two lower, at 3/7 of the full progress.
  EXPECT_NEAR(ladder->ladderClimbProgress, 3.0f / 7 * ladder->maxLadderClimbProgress, 1e-4f);
  EXPECT_TRUE(climb->doLerpAnimationTargetLocation);
  // Climbing stays blocked during the blend, as progress made now would move the ladder point the
  // body is being brought to.
  EXPECT_FALSE(ladder->canClimb);
  engine::Transform* body = sc->animationController->rootTransform();
  EXPECT_NEAR((body->position() - ladder->GetPlayerLadderPoint(ladder->ClimbShare())).magnitude(), 0, 1e-3f);
  // A restart asked during the blend is refused.
  game.Step(60, 0.02f);
  EXPECT_FALSE(gc()->isAbleToRestart);
  // The blend is still on after 1.2 s and over after 1.6 s; climbing, restarting and the clip's
  // speed all come back with its end.
  game.Step(20, 0.02f);
  EXPECT_TRUE(gc()->isAbleToRestart);
  EXPECT_FALSE(climb->doLerpAnimationTargetLocation);
  EXPECT_TRUE(ladder->canClimb);
  EXPECT_EQ(sc->animationController->anim->speed, 1);
}

TEST_F(StageTransitionsTest, TheLadderGrabClearsOnlyWhenNoHandHoldsAndARestartClearsIt) {
  auto* ladder = testing_support::AddStageToLevel<LadderStageController>("LevelObjects/LadderStage", {-40, -45, 0}, "LadderT");
  HangClimbLadder* climb = ladder->stageClimbTransition.get();
  PastTheGate();
  Fly();
  // Grips put under the rungs' holder count as the ladder's own, so the hands needn't be moved to
  // a real rung.
  engine::Object* rungs = ladder->grabCollidersHolder.get();
  GrabWith(rungs, 0);
  GrabWith(rungs, 1);
  ASSERT_TRUE(climb->isGrabbingLadder);
  LetGo(0);
  EXPECT_TRUE(climb->isGrabbingLadder);
  LetGo(1);
  EXPECT_FALSE(climb->isGrabbingLadder);
  game.Step(45);  // a hand may take the same thing again only after a moment
  GrabWith(rungs, 0);
  ASSERT_TRUE(climb->isGrabbingLadder);
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  // The event clears the flag and the timer although the hand has not let go.
  EXPECT_FALSE(climb->isGrabbingLadder);
  EXPECT_FALSE(climb->delayHandle.running());
  // 2 s would be enough for the delay to run out, so a timer that had survived the restart would
  // have entered the ladder.
  game.Step(100, 0.02f);
  EXPECT_NE(Current(), ladder);
}

TEST_F(StageTransitionsTest, TheRestartListenersOfAnUnloadedLevelAreNeverCalled) {
  auto* edge = Spawn<GrabListener>("LevelObjects/GrabEdge");
  ASSERT_NE(edge, nullptr);
  EventManager* bus = EventManager::instance();
  const size_t before = bus->ChainLength(typeid(OnInGameRestartEvent));
  // At least one listener has to exist in this level, or the comparison at the end would prove
  // nothing.
  ASSERT_GE(before, 1u);
  engine::World::current()->LoadScene("main_menu");
  game.Step(3);
  // A listener left behind by the old level would be called here on a destroyed object. The edge
  // went with that level, so its pointer must not be used after the load.
  bus->TriggerEvent(OnInGameRestartEvent{});
  EXPECT_LT(bus->ChainLength(typeid(OnInGameRestartEvent)), before);
}

}  // namespace
