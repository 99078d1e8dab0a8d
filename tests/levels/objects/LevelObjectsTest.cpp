// Level objects on real physics: the collectable flag, the stage flag's
// colours, the trigger relay and the run-stage entry transition in the
// booted first level.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "character/ragdoll/PInitSettings.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "core/camera/CameraFollow.h"
#include "core/effects/EffectsManager.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"
#include "levels/game/GameController.h"
#include "levels/LevelController.h"
#include "character/roles/SPlayer.h"
#include "levels/game/MGameController.h"
#include "levels/objects/GameFlag.h"
#include "levels/objects/StageFlag.h"
#include "levels/stages/RunStageController.h"
#include "levels/transitions/ColliderTrigger.h"
#include "levels/transitions/RunStageEnterTrigger.h"
#include "support/GameFixture.h"

namespace {

using engine::Color;
using engine::Vec3;
using testing_support::GameFixture;

// Turns a layer name into the one-bit mask the triggers compare against: layer 3 gives 8.
int Mask(const char* layer) { return 1 << engine::Layers::NameToLayer(layer); }

// A kinematic box on a layer, parked far away until it is moved in.
engine::Rigidbody* Mover(const std::string& name, const char* layer, Vec3 at = {-100, -100, 0}) {
  engine::Object* o = engine::Object::Create(name);
  o->layer = engine::Layers::NameToLayer(layer);
  o->transform()->set_position(at);
  o->AddComponent<engine::BoxCollider>()->size = {0.2f, 0.2f, 0.2f};
  auto* rb = o->AddComponent<engine::Rigidbody>();
  // Kinematic bodies ignore gravity and pushes, so the box stays where a test puts it. The
  // triggers notice a move in the next physics step.
  rb->isKinematic = true;
  return rb;
}

// The sum of the differences of the four channels, alpha included. Opaque red and opaque blue are
// 2 apart.
float Distance(const Color& a, const Color& b) {
  return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) + std::abs(a.a - b.a);
}

// A plain headless world on the manual clock.
struct SmallWorld {
  engine::World world;
  // The world member is built before this body runs, so the clock is reset with the world already
  // in place.
  SmallWorld() { engine::Time::Reset(); }
  // The default frame of 0.02 seconds matches one physics step, so frames and steps can be counted
  // alike.
  void Step(int frames, float dt = 0.02f) {
    for (int i = 0; i < frames; ++i) world.Frame(dt);
  }
};

}  // namespace

TEST(StageFlagTest, SetFlagStateFadesTheClothInHalfASecondWithAnExponentialEaseIn) {
  SmallWorld w;
  engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/StageFlag"));
  ASSERT_NE(o, nullptr);
  auto* flag = o->GetComponent<StageFlag>();
  ASSERT_NE(flag, nullptr);
  engine::SpriteRenderer* cloth = flag->flagCloth.get();
  ASSERT_NE(cloth, nullptr);
  ASSERT_NE(cloth->sprite, nullptr);
  EXPECT_EQ(cloth->color, flag->noneClothColor);

  struct Case {
    StageFlagState state;
    Color want;
  };
  // The order matters: the cloth starts each round in the colour the round before left. Beginning
  // with none would compare a colour with itself.
  for (const Case& c : {Case{StageFlagState::active, flag->activeClothColor},
                        Case{StageFlagState::failed, flag->failedClothColor},
                        Case{StageFlagState::none, flag->noneClothColor}}) {
    SCOPED_TRACE(static_cast<int>(c.state));
    const Color from = cloth->color;
    // The limits below are taken against this distance, so two nearly equal colours would let them
    // pass without a fade.
    ASSERT_GT(Distance(from, c.want), 0.3f);
    flag->SetFlagState(c.state);
    EXPECT_EQ(flag->state, c.state);
    w.Step(13);  // just past half the time: an ease-in has barely moved
    // After 0.26 of 0.5 seconds a steady fade would be about half done. An exponential ease-in has
    // covered roughly 4 percent, well below the tenth allowed.
    EXPECT_LT(Distance(cloth->color, from), 0.1f * Distance(c.want, from));
    w.Step(13);  // 0.52 s
    EXPECT_LT(Distance(cloth->color, c.want), 1e-3f);
  }

  // A quick second switch ends on its own colour.
  flag->SetFlagState(StageFlagState::active);
  w.Step(5);
  // The first fade is 0.1 seconds old and has 0.4 to go. If it kept writing beside the new one,
  // the cloth could end on the active colour.
  flag->SetFlagState(StageFlagState::failed);
  w.Step(30);
  EXPECT_LT(Distance(cloth->color, flag->failedClothColor), 1e-3f);

  // A value without a colour is stored and changes nothing else.
  const Color before = cloth->color;
  flag->SetFlagState(static_cast<StageFlagState>(7));
  w.Step(30);
  EXPECT_EQ(static_cast<int>(flag->state), 7);
  // Compared exactly and not by distance, because no fade may run at all.
  EXPECT_EQ(cloth->color, before);
}

TEST(ColliderTriggerTest, OnlyBodiesOnTheMaskEnterAndLeaveAndTheStateFollowsThem) {
  SmallWorld w;
  engine::Object* zone = engine::Object::Create("Zone");
  auto* box = zone->AddComponent<engine::BoxCollider>();
  box->size = {1, 1, 1};
  box->isTrigger = true;
  auto* trigger = zone->AddComponent<ColliderTrigger>();
  // The mask has to be in place before bodies arrive, since it decides which of them raise events
  // and change the state.
  trigger->layerMask = Mask("stickman");

  std::vector<std::string> events;
  // Both handlers write to one list, so the checks see the order of the events as well as their
  // number. They hold references to locals of this test, which live as long as the steps below.
  trigger->OnEnterEvent.Add([&](engine::Collider* c, ColliderTrigger* t) {
    EXPECT_EQ(t, trigger);
    events.push_back("enter " + c->name());
  });
  trigger->OnExitEvent.Add([&](engine::Collider* c, ColliderTrigger* t) {
    EXPECT_EQ(t, trigger);
    events.push_back("exit " + c->name());
  });
  engine::Rigidbody* limb = Mover("Limb", "stickman");
  engine::Rigidbody* crate = Mover("Crate", "ground-dynamic");
  w.Step(1);

  // The crate goes in alone first. If the mask were ignored, it would produce an event and an
  // active state here.
  crate->transform()->set_position({0, 0, 0});
  w.Step(2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(trigger->state, ColliderTriggerState::unactive);

  // The limb enters while the crate is still inside, so the two are told apart by layer and not by
  // who is present.
  limb->transform()->set_position({0.1f, 0, 0});
  w.Step(2);
  EXPECT_EQ(events, std::vector<std::string>{"enter Limb"});
  EXPECT_EQ(trigger->state, ColliderTriggerState::active);

  crate->transform()->set_position({-100, -100, 0});
  w.Step(2);
  EXPECT_EQ(trigger->state, ColliderTriggerState::active) << "an unmasked body leaving changes nothing";

  limb->transform()->set_position({5, 0, 0});
  w.Step(2);
  // The complete list is compared, so an extra event from the crate or a repeated one from the
  // limb would fail.
  EXPECT_EQ(events, (std::vector<std::string>{"enter Limb", "exit Limb"}));
  EXPECT_EQ(trigger->state, ColliderTriggerState::unactive);
}

// ---------------------------------------------------------------------------
// In the booted first level.

namespace {

// Boots the first level afresh for each test, so flags, stages and restart times do not carry over
// from one test to the next.
class LevelObjectsTest : public ::testing::Test {
 protected:
  // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a booted
  // level.
  void SetUp() override { ASSERT_TRUE(game.booted()) << game.bootError(); }

  // Read from the static instance at each call, so no test holds on to an old controller.
  MGameController* gc() { return MGameController::instance; }
  void Started() { game.Step(3); }
  // Gives null when the path finds no object, so callers assert on the result before they use it.
  RunStageController* Stage(const std::string& path) {
    engine::Object* o = engine::Object::Find(path);
    return o ? o->GetComponent<RunStageController>() : nullptr;
  }

  GameFixture game{"level_0"};
};

}  // namespace

TEST_F(LevelObjectsTest, AFlagTouchedByTwoLimbsInOneStepIsCollectedAndReportedOnceAfterItsDelay) {
  Started();
  gc()->StartGameplay();
  // The level's own flag, dressed as the template is.
  engine::Object* finish = engine::Object::Find("Finish");
  ASSERT_NE(finish, nullptr);
  auto* flag = finish->GetComponent<GameFlag>();
  // The flag takes part in physics through this trigger box. The mask and the cloth are set before
  // the movers come near.
  auto* box = finish->AddComponent<engine::BoxCollider>();
  box->size = {1, 2, 1};
  box->isTrigger = true;
  flag->activateMask = Mask("stickman");
  engine::Object* clothObject = engine::Object::Create("Cloth", finish->transform());
  auto* cloth = clothObject->AddComponent<engine::SpriteRenderer>();
  // Red gives the fade a known starting colour, which the check in mid-fade measures against.
  cloth->color = {1, 0, 0, 1};
  flag->flagCanvas = cloth;
  const Vec3 at = finish->transform()->position();

  engine::Rigidbody* crate = Mover("Crate", "ground");
  engine::Rigidbody* hand = Mover("Hand", "stickman");
  engine::Rigidbody* foot = Mover("Foot", "stickman");
  game.Step(1);

  // Wrong layer: nothing.
  crate->transform()->set_position(at);
  game.Step(20);
  EXPECT_FALSE(flag->activated);
  EXPECT_EQ(game.log().Count("Flag 4"), 0);

  EffectsManager* fx = EffectsManager::instance();
  ASSERT_NE(fx, nullptr);
  // Playing a sound leaves an entry under its name. Removing an older one first makes the entry
  // found below proof that this touch played it.
  fx->soundsPlayDelays.erase("flag_collect");
  // Both limbs are a tenth of a unit from the centre of a box one unit wide, so both lie well
  // inside it.
  hand->transform()->set_position(at + Vec3{-0.1f, 0, 0});
  foot->transform()->set_position(at + Vec3{0.1f, 0, 0});
  // One frame of 1/50 s is exactly one physics step: both enter in it.
  game.Step(1, 0.02f);
  EXPECT_TRUE(flag->activated);
  EXPECT_EQ(game.log().Count("Flag 4"), 0) << "the report waits";
  EXPECT_EQ(fx->soundsPlayDelays.count("flag_collect"), 1u) << "the collect sound played";
  game.Step(8, 0.02f);  // 0.18 s
  EXPECT_EQ(game.log().Count("Flag 4"), 0);
  // Part of the fade is enough here: the cloth must be nearer to its final colour than red was.
  EXPECT_LT(Distance(cloth->color, flag->activatedColor), Distance(Color{1, 0, 0, 1}, flag->activatedColor));
  game.Step(2, 0.02f);  // 0.22 s
  // The report falls between 0.18 and 0.22 seconds after the touch and comes once, although two
  // limbs entered. A change of the delay must move these frame counts too.
  EXPECT_EQ(game.log().Count("Flag 4"), 1);
  EXPECT_EQ(gc()->activatedFlags, 1);
  // The report is also what moves the game on: this single flag already decides it as won.
  EXPECT_EQ(gc()->gameResult, GameResult::win);
  game.Step(30);
  EXPECT_EQ(game.log().Count("Flag 4"), 1);
  EXPECT_LT(Distance(cloth->color, flag->activatedColor), 1e-3f);

  // Leaving and touching again collects nothing more.
  hand->transform()->set_position({-100, -100, 0});
  foot->transform()->set_position({-100, -100, 0});
  game.Step(2);
  // The flag stays activated after its first touch, so a limb that leaves and returns must not
  // start a second report.
  hand->transform()->set_position(at);
  game.Step(30);
  EXPECT_EQ(game.log().Count("Flag 4"), 1);
}

TEST_F(LevelObjectsTest, AFlagGoneBeforeItsDelayNeverReports) {
  Started();
  gc()->StartGameplay();
  // This copy stands at x = -60, where the limb placed by the test is what touches it.
  engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/GameFlag"),
                                                  Vec3{-60, 0, 0}, engine::Quat::identity());
  ASSERT_NE(o, nullptr);
  auto* flag = o->GetComponent<GameFlag>();
  ASSERT_NE(flag->flagCanvas.get(), nullptr);
  EXPECT_EQ(flag->activateMask, Mask("stickman"));
  engine::Rigidbody* limb = Mover("Limb", "stickman");
  game.Step(1);
  limb->transform()->set_position({-60, 1, 0});
  game.Step(1, 0.02f);
  // The flag has to be collected first. Otherwise the missing report below would prove nothing.
  ASSERT_TRUE(flag->activated);
  // The flag goes one frame after the touch, well before the report is due. The 30 frames that
  // follow give a leftover timer the chance to fire.
  engine::Object::Destroy(o);
  game.Step(30);
  EXPECT_EQ(game.log().Count("Flag 4"), 0);
  EXPECT_EQ(gc()->activatedFlags, 0);
}

// ---------------------------------------------------------------------------
// The run-stage entry.

namespace {

// Adds a free player and an entry trigger to the booted level. The trigger is parked far off at
// (-50, -50), and a test brings it to a limb instead of moving the player.
class RunStageEnterTriggerTest : public LevelObjectsTest {
 protected:
  void SetUp() override {
    LevelObjectsTest::SetUp();
    Started();
    target = Stage("Level/Stages/RunSecond");
    ASSERT_NE(target, nullptr);
    // The entry accepts a stage whose state is none, so a stage already in use would make the
    // tests fail for the wrong reason.
    ASSERT_EQ(target->stageState, StageState::none);
    sc = Player();
    ASSERT_NE(sc, nullptr);
    engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("LevelObjects/RunStageEnterTrigger"),
                                                    Vec3{-50, -50, 0}, engine::Quat::identity());
    ASSERT_NE(o, nullptr);
    entry = o->GetComponent<RunStageEnterTrigger>();
    ASSERT_NE(entry, nullptr);
    ASSERT_NE(entry->trigger.get(), nullptr);
    ASSERT_NE(entry->animationAnchorPoint.get(), nullptr);
    // The template does not know this level's stages, so the target is filled in by hand before a
    // limb can touch the trigger.
    entry->targetStage = target;
    // A small box, so that it catches one limb.
    box = o->GetComponent<engine::BoxCollider>();
    // With the centre at zero, the point the trigger is moved to is the middle of the box itself.
    box->center = {};
    box->size = {0.04f, 0.04f, 1};
    // Notes the name of each limb that enters, found by climbing from the collider to its limb.
    // Tests use the list to prove that a touch took place before they judge the reaction.
    entry->trigger->OnEnterEvent.Add([this](engine::Collider* c, ColliderTrigger*) {
      if (auto* l = c->GetComponentInParent<SPhysicsLimb>()) entered.push_back(l->limbName);
    });
    game.Step(1);
  }

  // A free ragdoll spawned for the test as the level's player (the level's
  // own stands posed on its first stage).
  SController* Player() {
    engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanRagdoll"),
                                                    Vec3{-20, 0, 0}, engine::Quat::identity());
    if (!o) return nullptr;
    auto* player = o->AddComponent<SPlayer>();
    player->controller = o->GetComponent<SController>();
    // The controller is set first, so whoever asks for the level's player gets a complete one. It
    // takes the place of the level's own player.
    ILevelPlayer::set_instance(player);
    // Held still in the template's pose, limbs apart, so one small box
    // catches one limb and nothing falls through it afterwards.
    auto* c = o->GetComponent<SController>();
    for (auto& l : c->physicsController->physicsLimbs)
      if (l && l->rb) l->rb->isKinematic = true;
    return c;
  }
  // Gives null for an unknown name. Empty slots in the limb list are passed over.
  SPhysicsLimb* Limb(const std::string& name) {
    for (auto& l : sc->physicsController->physicsLimbs)
      if (l && l->limbName == name) return l.get();
    return nullptr;
  }
  // Moves the trigger onto the middle of a limb's collider; it enters in the next step.
  void TouchWith(const std::string& limbName) {
    SPhysicsLimb* l = Limb(limbName);
    ASSERT_NE(l, nullptr);
    ASSERT_NE(l->col.get(), nullptr);
    Vec3 at = l->col->bounds().center;
    // A result of 0 means that the name begins with "spine". Such limbs are the torso, so the
    // middle of the collider will do.
    if (limbName.rfind("spine", 0) != 0) {
      // Limbs rest against the torso: take the side of the limb facing away from it.
      Vec3 away = at - Limb("spine1")->col->bounds().center;
      away.z = 0;
      // The nearest point to a spot five units outward lies on the far surface. Stepping back
      // 0.02, half the width of the box, keeps the box on the limb. If limb and torso share a
      // centre there is no direction, and the middle is kept.
      if (away.magnitude() > 1e-4f) at = l->col->ClosestPoint(at + away.normalized() * 5) - away.normalized() * 0.02f;
    }
    entry->transform()->set_position(at);
    // The anchor gets its own position after the trigger has moved, so moving the trigger cannot
    // shift it again. The value is kept to compare with the body later.
    anchorAt = entry->transform()->position() + Vec3{1, -0.5f, 0};
    entry->animationAnchorPoint->set_position(anchorAt);
  }
  // Real time past the half second the level ignores its stage entries for.
  void PastTheGate() {
    game.Step(40);
    // Checks the gate itself, so a longer gate shows up here and not as a puzzling failure in a
    // test.
    ASSERT_TRUE(gc()->CanTriggerMapStages());
  }
  // The tests compare this pointer to see whether the level has changed stage.
  StageController* Current() { return LevelController::instance->currentStage.stageController.get(); }

  RunStageController* target = nullptr;
  SController* sc = nullptr;
  RunStageEnterTrigger* entry = nullptr;
  engine::BoxCollider* box = nullptr;
  std::vector<std::string> entered;
  // Where the last TouchWith put the anchor, in world coordinates.
  Vec3 anchorAt;
};

}  // namespace

TEST_F(RunStageEnterTriggerTest, TheTorsoHandsTheLevelOverAfterTheWaitAndTheBlend) {
  PastTheGate();
  StageController* before = Current();
  // The target must not be the current stage yet, or the later check for the handover would pass
  // without one.
  ASSERT_NE(before, target);
  TouchWith("spine1");
  game.Step(1, 0.02f);
  ASSERT_FALSE(entered.empty());
  EXPECT_TRUE(entry->isWaiting());
  EXPECT_FALSE(entry->isLerping);
  // Restarting stays possible during the wait and is blocked once the blend runs.
  EXPECT_TRUE(gc()->isAbleToRestart);

  game.Step(9, 0.02f);  // 0.18 s: still waiting
  EXPECT_FALSE(entry->isLerping);
  game.Step(2, 0.02f);  // 0.22 s: the blend runs
  EXPECT_TRUE(entry->isLerping);
  EXPECT_FALSE(gc()->isAbleToRestart);
  SAController* anim = sc->animationController.get();
  engine::Transform* body = anim->rootTransform();
  // During the blend the animated body already stands on the anchor.
  EXPECT_NEAR((body->position() - anchorAt).magnitude(), 0, 1e-4f);
  EXPECT_EQ(anim->anim->currentStateName(), "standing_idle");
  // The idle animation is held at speed 0 while the blend runs. The speed of 1 checked after the
  // handover shows that it was let go again.
  EXPECT_EQ(anim->anim->speed, 0);
  EXPECT_EQ(Current(), before);

  game.Step(17, 0.02f);  // 0.34 s of blend
  EXPECT_FALSE(entry->isLerping);
  // The level changes stage at the end of the blend, not at its start, where the stage was still
  // the old one.
  EXPECT_EQ(Current(), target);
  EXPECT_EQ(anim->anim->speed, 1);
  if (CameraFollow::hasInstanceSafe())
    EXPECT_EQ(CameraFollow::inst()->target(), anim->animationLimbs[0]->GetTransform());
  // While the stage runs, a torso in the trigger starts nothing (the stage
  // has switched the ragdoll off, and it is no longer free anyway).
  entry->transform()->set_position({-50, -50, 0});
  game.Step(2);
  TouchWith("spine0");
  game.Step(2, 0.02f);
  EXPECT_FALSE(entry->isWaiting());
}

TEST_F(RunStageEnterTriggerTest, IgnoredBeforeHalfASecondForLimbsOffTheSpineAndForAStageInUse) {
  struct Case {
    const char* what;
    const char* limb;
    bool pastGate;
    StageState stageState;
  };
  // Each row breaks one condition and meets the others, so a refusal can be traced to that
  // condition. A new condition on the entry needs a row here.
  const Case cases[] = {
      {"inside half a second", "spine0", false, StageState::none},
      {"a hand", "rarm2", true, StageState::none},
      {"a leg", "lleg2", true, StageState::none},
      {"the head", "head", true, StageState::none},
      {"a stage not none", "spine0", true, StageState::active},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.pastGate) PastTheGate();
    else gc()->lastRestartRealTime = engine::Time::realtimeSinceStartup();
    // The state is written straight into the stage, so it looks in use without having been
    // started.
    target->stageState = c.stageState;
    if (std::string(c.limb).find("arm") != std::string::npos || std::string(c.limb).find("leg") != std::string::npos) {
      // Held limbs stay where they are put: an arm or leg away from the torso.
      engine::Transform* t = Limb(c.limb)->transform();
      // Moved 0.8 to the side, the limb is clear of the torso and the small box cannot catch a
      // spine limb with it. The frame after it lets physics take over the new place.
      t->set_position(t->position() + Vec3{0.8f, 0, 0});
      game.Step(1);
    }
    entered.clear();
    TouchWith(c.limb);
    game.Step(1, 0.02f);
    // Without this, a box that missed the limb would look the same as an entry that refused it.
    ASSERT_NE(std::find(entered.begin(), entered.end(), c.limb), entered.end()) << "the box touched the limb";
    if (std::string(c.limb).rfind("spine", 0) != 0)
      for (const std::string& name : entered) ASSERT_NE(name.rfind("spine", 0), 0u) << name << " touched too";
    EXPECT_FALSE(entry->isWaiting());
    // These 0.4 seconds outlast the wait of about 0.2, so a late start of the blend would be seen.
    game.Step(20, 0.02f);
    EXPECT_FALSE(entry->isLerping);
    EXPECT_TRUE(gc()->isAbleToRestart);
    EXPECT_NE(Current(), target);
    entry->transform()->set_position({-50, -50, 0});
    game.Step(2);
  }
  // Puts back the state the last row left behind before the level is taken down.
  target->stageState = StageState::none;
}

TEST_F(RunStageEnterTriggerTest, ATriggerGoneBeforeTheBlendEndsLeavesTheLevelAlone) {
  PastTheGate();
  StageController* before = Current();
  TouchWith("spine0");
  game.Step(12, 0.02f);
  // The blend must really be running, or the test would merely repeat the case of an entry that
  // did not start.
  ASSERT_TRUE(entry->isLerping);
  engine::Object::Destroy(entry->gameObject());
  // The 0.6 seconds reach past the point where the blend would have ended, so a handover that
  // outlived its trigger would show.
  game.Step(30, 0.02f);
  EXPECT_EQ(Current(), before);
}

TEST_F(RunStageEnterTriggerTest, APlayerWhoDiesDuringTheWaitIsNotCarriedIn) {
  PastTheGate();
  StageController* before = Current();
  TouchWith("spine1");
  game.Step(1, 0.02f);
  ASSERT_TRUE(entry->isWaiting());
  // Death comes after the touch was accepted, so the entry has to look at the player again when
  // the wait ends.
  sc->Die();
  // At 0.3 seconds the wait is over and the blend would be running, so the checks below tell a
  // cancelled entry from one still pending.
  game.Step(15, 0.02f);
  EXPECT_FALSE(entry->isWaiting());
  EXPECT_FALSE(entry->isLerping);
  EXPECT_TRUE(gc()->isAbleToRestart);
  EXPECT_EQ(Current(), before);
}
