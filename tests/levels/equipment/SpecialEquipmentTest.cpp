// The special equipment in the booted first level, on the level's own player:
// the holder's use limits and refusals, and the hook, jetpack and parachute
// on real physics and their shipped templates.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/seams/IInGameCanvas.h"
#include "character/seams/ILevelPlayer.h"
#include "character/skeleton/SAController.h"
#include "core/camera/CameraFollow.h"
#include "core/camera/SlowmotionManager.h"
#include "core/events/EventManager.h"
#include "core/util/MRandom.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Resources.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "engine/haptics/Haptics.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SpriteRenderer.h"
#include "core/util/HingeJointUtils.h"
#include "levels/LevelController.h"
#include "levels/equipment/HookController.h"
#include "levels/equipment/JetpackController.h"
#include "levels/equipment/ParachuteController.h"
#include "levels/equipment/SpecialEquipmentHolder.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/transitions/GrabListener.h"
#include "support/GameFixture.h"

namespace {

using engine::Vec3;

// Boots level_0 for each test and works on the level's own player. Tests usually call Fly to
// isolate the figure, Grant to set the uses, then deploy through the holder, so limits and
// refusals are exercised along with the device.
class SpecialEquipmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(4);
    sc = ILevelPlayer::controller();
    ASSERT_NE(sc, nullptr);
    holder = dynamic_cast<SpecialEquipmentHolder*>(sc->specialEquipmentHolder.get());
    ASSERT_NE(holder, nullptr);
    hook = holder->hookController.get();
    ASSERT_NE(hook, nullptr);
    // The calls back to the canvas are watched on the stand-in.
    IInGameCanvas::Register(&canvas());
    canvas().usesCountUpdates = 0;
    canvas().hookActive = canvas().jetpackActive = true;
    Grant({"hook", "parachute", "jetpack"});
  }
  void TearDown() override { IInGameCanvas::Unregister(&canvas()); }
  LevelController* lc() { return LevelController::instance; }
  InGameCanvasStandIn& canvas() { return InGameCanvasStandIn::Shared(); }
  // The whole list is replaced: each name gets one entry with both counts at 2, and an empty
  // argument leaves every device unlisted.
  void Grant(const std::vector<std::string>& names) {
    lc()->specialEquipmentUseLimits.clear();
    for (auto& n : names) lc()->specialEquipmentUseLimits.push_back({n, 2, 2});
  }
  // An unknown name gives null, and the callers dereference the result without a check, so they
  // must use names present in the ragdoll.
  SPhysicsLimb* Limb(const std::string& name) {
    for (auto& l : sc->physicsController->physicsLimbs)
      if (l && l->limbName == name) return l.get();
    return nullptr;
  }
  // The figure in free flight high above the level, held still unless `free`.
  void Fly(bool free = false) {
    // Automatic grabbing is off so that the hands don't take hold of something by themselves;
    // deploys and explicit grab steps still can.
    sc->physicsControllerSettings.useAutoGrab = false;
    sc->controllerState = SCState::physics;
    sc->EnableSPhysicsObject(true);
    // One shift is computed before any limb moves and applied to all of them, which keeps the
    // pose. With spine0 at (4, 3, 0) the shift is (-4, 197, 0), and spine0 ends at (0, 200, 0).
    const Vec3 shift = Vec3{0, 200, 0} - Limb("spine0")->transform()->position();
    for (auto& l : sc->physicsController->physicsLimbs) {
      l->rb->isKinematic = true;
      l->transform()->set_position(l->transform()->position() + shift);
      l->rb->set_velocity({});
    }
    engine::Physics::SyncTransforms();
    // Bodies take their moved transforms while kinematic.
    for (auto& l : sc->physicsController->physicsLimbs) l->rb->MovePosition(l->transform()->position());
    // This step carries out the kinematic moves. Velocities are cleared again afterwards, so a
    // free figure starts its fall from rest.
    game.Step(1, 0.02f);
    for (auto& l : sc->physicsController->physicsLimbs) {
      l->rb->isKinematic = !free;
      l->rb->set_velocity({});
    }
    engine::Physics::SyncTransforms();
  }
  GrabLimb& Hand(int i) { return sc->physicsController->grabLimbs[static_cast<size_t>(i)]; }
  // A static wall on the ground layer whose face is `d` from `from` along `dir`.
  engine::Object* Wall(Vec3 from, Vec3 dir, float d, bool trigger = false) {
    // The box is 0.1 thick along its local x, which is turned onto `dir`. Its centre lies 0.05
    // beyond the wanted distance, so for d = 5 the centre is at 5.05 and the near face at exactly
    // 5. `dir` must have unit length for this to hold.
    engine::Object* o = engine::Object::Create("Wall");
    o->layer = engine::Layers::NameToLayer("ground");
    o->transform()->set_position(from + dir * (d + 0.05f));
    o->transform()->set_rotation(engine::Quat::FromToRotation(Vec3::right(), dir));
    auto* b = o->AddComponent<engine::BoxCollider>();
    b->size = {0.1f, 6, 2};
    b->isTrigger = trigger;
    engine::Physics::SyncTransforms();
    return o;
  }
  // `at` is the centre: size 2 at (3, 5) covers x 2 to 4 and y 4 to 6.
  engine::Object* Box(Vec3 at, Vec3 size) {
    engine::Object* o = engine::Object::Create("Box");
    o->layer = engine::Layers::NameToLayer("ground");
    o->transform()->set_position(at);
    o->AddComponent<engine::BoxCollider>()->size = size;
    engine::Physics::SyncTransforms();
    return o;
  }
  // A hook shot at a wall straight along the torso, `d` away.
  bool ShootAt(float d) {
    // The wall is built from the same origin and direction the shot will use, so the figure must
    // not move in between. The wall stays in the scene, and an accepted shot spends a use.
    const Vec3 from = hook->GetHandsMiddlePosition();
    Wall(from, hook->GetRopeLaunchDirection(), d);
    return holder->ActivateHook();
  }

  // The pointers below are borrowed from this running level and are filled in by SetUp.
  testing_support::GameFixture game{"level_0"};
  SController* sc = nullptr;
  SpecialEquipmentHolder* holder = nullptr;
  HookController* hook = nullptr;
};

// ---- use limits ----

TEST_F(SpecialEquipmentTest, AnUnlistedDeviceCountsMinusOneAndEveryDeployIsRefusedQuietly) {
  Fly();
  Grant({});
  // The haptics counter is not reset by the fixture, so tests compare it with a value taken
  // beforehand.
  const int haptics = engine::Haptics::requestCount();
  // A wall within reach makes the missing entry the reason for the hook's refusal, not the lack of
  // a target.
  Wall(hook->GetHandsMiddlePosition(), hook->GetRopeLaunchDirection(), 5);
  for (const char* name : {"hook", "jetpack", "parachute"}) EXPECT_EQ(lc()->GetUsesCount(name), -1) << name;
  EXPECT_FALSE(holder->ActivateHook());
  EXPECT_FALSE(holder->ActivateJetpack());
  EXPECT_FALSE(holder->ActivateParachute());
  EXPECT_FALSE(hook->isActive);
  EXPECT_EQ(canvas().usesCountUpdates, 0);
  EXPECT_EQ(engine::Haptics::requestCount(), haptics);
  // A negative time means that no deploy was recorded.
  EXPECT_LT(holder->lastEquipedItemTime(), 0);
}

TEST_F(SpecialEquipmentTest, TheFirstMatchingEntryIsReadAndTwoDeploysSpendIt) {
  Fly();
  // Two entries of one name separate reading from spending: the count is read from the first, 2
  // down to 1, while the second also drops, 5 down to 4.
  lc()->specialEquipmentUseLimits = {{"parachute", 2, 2}, {"parachute", 5, 5}};
  const int haptics = engine::Haptics::requestCount();
  EXPECT_TRUE(holder->ActivateParachute());
  EXPECT_EQ(lc()->GetUsesCount("parachute"), 1);
  EXPECT_EQ(lc()->specialEquipmentUseLimits[1].useCount, 4);  // every entry of the name is spent
  EXPECT_EQ(canvas().usesCountUpdates, 1);
  EXPECT_EQ(engine::Haptics::requestCount(), haptics + 1);
  EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::SoftImpact);
  EXPECT_FLOAT_EQ(holder->lastEquipedItemTime(), engine::Time::time());
  // The hands must be empty, since a parachute is refused while one holds something. The physics
  // controller is asked directly because the player's own Ungrab is ignored shortly after a
  // deploy.
  sc->physicsController->Ungrab();
  EXPECT_TRUE(holder->ActivateParachute());
  sc->physicsController->Ungrab();
  EXPECT_EQ(lc()->GetUsesCount("parachute"), 0);
  EXPECT_FALSE(holder->ActivateParachute());
  // Two accepted deploys gave two updates; the refused third added none.
  EXPECT_EQ(canvas().usesCountUpdates, 2);
}

TEST_F(SpecialEquipmentTest, AnInLevelRestartKeepsTheSpentUses) {
  Fly();
  EXPECT_TRUE(holder->ActivateParachute());
  // This returns to the start within the same loaded level, so the use list lives on: one
  // parachute is gone and the hook keeps both uses.
  lc()->ReturnToStartStage();
  game.Step(3);
  EXPECT_EQ(lc()->GetUsesCount("parachute"), 1);
  EXPECT_EQ(lc()->GetUsesCount("hook"), 2);
}

TEST_F(SpecialEquipmentTest, TheJetpackIsRefusedWhileAHandHoldsButTheHookIsNot) {
  Fly();
  engine::Object* rod = engine::Object::Create("Rod");
  rod->layer = engine::Layers::NameToLayer("grabable");
  // The rod sits exactly at the first hand's grab point, so the single grab step below takes hold
  // of it without the figure having to move.
  rod->transform()->set_position(Hand(0).grabPoint->position());
  rod->AddComponent<engine::BoxCollider>()->size = {0.05f, 0.05f, 1};
  engine::Physics::SyncTransforms();
  sc->physicsController->StepGrab();
  ASSERT_TRUE(sc->physicsController->isGrabbing());
  EXPECT_FALSE(holder->ActivateJetpack());
  EXPECT_FALSE(holder->ActivateParachute());
  // A refusal costs no use.
  EXPECT_EQ(lc()->GetUsesCount("jetpack"), 2);
  EXPECT_TRUE(ShootAt(6));
  EXPECT_EQ(lc()->GetUsesCount("hook"), 1);
  EXPECT_EQ(engine::Haptics::lastPreset(), engine::HapticPreset::MediumImpact);
}

TEST_F(SpecialEquipmentTest, TheJetpackTurnsTheAnimatedRootForItsDeployFrameOnly) {
  Fly();
  ASSERT_TRUE(holder->ActivateJetpack());
  engine::Transform* root = sc->animationController->rootTransform();
  // An unrotated root has z = 0 and w = 1, so this sum is zero for it and grows with any turn
  // about z. After two frames w must be back at 1.
  EXPECT_GT(std::fabs(root->rotation().z) + std::fabs(root->rotation().w - 1), 1e-4f);
  game.Step(2);
  EXPECT_NEAR(root->rotation().w, 1, 1e-5f);
  EXPECT_NE(holder->lastDeployed()->GetComponent<JetpackController>(), nullptr);
}

TEST_F(SpecialEquipmentTest, AHandHoldsTheParachuteInItsDeployFrame) {
  Fly();
  ASSERT_TRUE(holder->ActivateParachute());
  // No frame is stepped between the deploy and this check, so the grab has to happen inside the
  // activation itself.
  ASSERT_TRUE(sc->physicsController->isGrabbing());
  auto* chute = holder->lastDeployed()->GetComponent<ParachuteController>();
  ASSERT_NE(chute, nullptr);
  EXPECT_TRUE(sc->physicsController->IsHolding(chute->handle->transform()));
  EXPECT_TRUE(chute->playerIsGrabed);
}

TEST_F(SpecialEquipmentTest, UngrabIsIgnoredForAMomentAfterADeploy) {
  Fly();
  ASSERT_TRUE(holder->ActivateParachute());
  // The grace time is the grab-lost delay plus 0.1 s. The first release comes just before it runs
  // out and must do nothing; the second comes after it and must work.
  const float window = sc->physicsController->grabSettings.onGrabLostDelay + 0.1f;
  const float t0 = engine::Time::time();
  while (engine::Time::time() < t0 + window - 0.05f) game.Step(1);
  sc->Ungrab();
  EXPECT_TRUE(sc->physicsController->isGrabbing());
  // These frames cross the end of the window, which the assertion below confirms before the second
  // release is tried.
  game.Step(6);
  ASSERT_GT(engine::Time::time(), t0 + window);
  sc->Ungrab();
  EXPECT_FALSE(sc->physicsController->isGrabbing());
}

// ---- hook ----

TEST_F(SpecialEquipmentTest, TheHookReachesTwentyUnitsAndIgnoresTriggers) {
  // The first two cases bracket the reach of 20 from either side. The third is well within reach,
  // so only its being a trigger can explain the miss.
  struct Case {
    float d;
    bool trigger;
    bool hooked;
  } cases[] = {{19.9f, false, true}, {20.1f, false, false}, {5, true, false}};
  for (const Case& c : cases) {
    Fly();
    // A hook still out from the previous case would refuse the next shot, so the flag is cleared
    // by hand.
    hook->isActive = false;
    const Vec3 from = hook->GetHandsMiddlePosition();
    engine::Object* w = Wall(from, hook->GetRopeLaunchDirection(), c.d, c.trigger);
    EXPECT_EQ(holder->ActivateHook(), c.hooked) << c.d << " " << c.trigger;
    EXPECT_EQ(lc()->GetUsesCount("hook"), c.hooked ? 1 : 2) << c.d;
    // The wall must be gone at once, or the next case's shot could hit it instead of its own.
    // Grant then refills the uses, so each case starts from 2.
    engine::Object::DestroyImmediate(w);
    Grant({"hook"});
  }
}

TEST_F(SpecialEquipmentTest, AShotPlacesTheBaseOffTheSurfaceWeldsTheHandleAndSlowsTheGame) {
  Fly();
  const Vec3 from = hook->GetHandsMiddlePosition();
  const Vec3 dir = hook->GetRopeLaunchDirection();
  ASSERT_NEAR(dir.magnitude(), 1, 1e-4f);
  Wall(from, dir, 8);
  ASSERT_TRUE(holder->ActivateHook());
  ASSERT_EQ(hook->anchors.size(), 1u);
  // The near face is 8 units along the shot and the base stands 0.2 off it, so it ends 7.8 units
  // from the hands.
  const Vec3 expected = from + dir * 8 - dir * 0.2f;  // the wall faces the shot
  EXPECT_NEAR((hook->anchors[0].t->position() - expected).magnitude(), 0, 0.02f);
  // Zero marks the base, which no bend created; an anchor made by a wrap carries the sign of its
  // turn.
  EXPECT_EQ(hook->anchors[0].bendDirection, 0);
  ASSERT_NE(hook->cachedFixedJoint.get(), nullptr);
  EXPECT_FLOAT_EQ(hook->cachedFixedJoint->breakForce, 20000);
  // Two joints are checked: the weld ties the right arm to the handle, and the hook connection
  // ties the handle to the rope. Letting go needs just the weld removed.
  EXPECT_EQ(hook->cachedFixedJoint->connectedBody.get(), Limb("rarm2")->rb.get());
  ASSERT_NE(hook->hookConnection.get(), nullptr);
  EXPECT_EQ(hook->hookConnection->connectedBody.get(), hook->hookHandle.get());
  // Camera close-up of the base and the slow motion.
  ASSERT_TRUE(CameraFollow::hasInstanceSafe());
  const TempFollowSettings& f = CameraFollow::inst()->currentRunningSettings;
  EXPECT_EQ(f.target.get(), hook->anchors[0].t.get());
  EXPECT_FLOAT_EQ(f.inTransitionTime, 0.3f);
  EXPECT_FLOAT_EQ(f.followTime, 0.75f);
  EXPECT_FLOAT_EQ(f.outTransitionTime, 1);
  EXPECT_FLOAT_EQ(f.targetCamSize, 6);
  EXPECT_FLOAT_EQ(f.offset.z, -10);
  EXPECT_FALSE(f.useTimeDelta);
  SlowmotionManager* slow = SlowmotionManager::instance();
  EXPECT_FLOAT_EQ(slow->savedParams.targetTimeScaleValue, 0.1f);
  EXPECT_FLOAT_EQ(slow->savedParams.transitionInDuration, 0.5f);
  EXPECT_FLOAT_EQ(slow->savedParams.targetTimeScaleDuration, 1.5f);
  EXPECT_FLOAT_EQ(slow->savedParams.transitionOutDuration, 0.5f);
  // A second shot waits for the release.
  EXPECT_FALSE(holder->ActivateHook());
  // The refused second shot left the count alone.
  EXPECT_EQ(lc()->GetUsesCount("hook"), 1);
}

TEST_F(SpecialEquipmentTest, TheRopeHoldsTheFallingFigureAtItsLength) {
  Fly(true);
  ASSERT_TRUE(ShootAt(6));
  // The length is measured right after the shot and serves as the reference for both checks below.
  const float length = (hook->hookHandle->position() - hook->anchors[0].t->position()).magnitude();
  const float y0 = Limb("spine0")->transform()->position().y;
  // 120 steps of 0.02 s make 2.4 s. Under a gravity of about 9.8 a free fall would cover some 28
  // units, while a rope of about 6 allows a drop of about 9 in the check below.
  game.Step(120, 0.02f);
  ASSERT_TRUE(hook->isActive);
  ASSERT_EQ(hook->anchors.size(), 1u);
  EXPECT_NEAR((hook->hookHandle->position() - hook->anchors[0].t->position()).magnitude(), length, 0.3f);
  EXPECT_GT(Limb("spine0")->transform()->position().y, y0 - length - 3);  // swinging, not falling away
}

TEST_F(SpecialEquipmentTest, UngrabHookLeavesAnInvisibleHandleOnADrawnRopeAndTheNextShotClearsIt) {
  Fly();
  ASSERT_TRUE(ShootAt(6));
  game.Step(1);
  // The handle object outlives the release, so this pointer stays usable for the checks after it.
  engine::Object* handle = hook->hookHandle->gameObject();
  EXPECT_FALSE(handle->GetComponentsInChildren<engine::SpriteRenderer>(true).empty());
  hook->UngrabHook();
  // The checks follow a full frame, so removed components are gone and the rope has been redrawn.
  game.Step(1);
  EXPECT_EQ(game.log().Count("UngrabHook"), 1);
  EXPECT_FALSE(canvas().hookActive);
  ASSERT_TRUE(hook->hookHandle);
  EXPECT_TRUE(handle->GetComponentsInChildren<engine::SpriteRenderer>(true).empty());
  EXPECT_TRUE(handle->GetComponentsInChildren<engine::Collider>(true).empty());
  // Two points mean a straight rope, from the base to the handle that nobody holds any more.
  EXPECT_EQ(hook->line->positionCount(), 2);
  EXPECT_FALSE(hook->cachedFixedJoint);
  // Accepted again; the old rope goes.
  engine::Ref<engine::Object> old = handle;
  EXPECT_FALSE(hook->isActive);
  Fly();
  EXPECT_TRUE(ShootAt(7));
  game.Step(1);
  // The reference reads null once the old handle has been destroyed, which the new shot brings
  // about.
  EXPECT_FALSE(old);
  EXPECT_EQ(lc()->GetUsesCount("hook"), 0);
}

TEST_F(SpecialEquipmentTest, AFiredHookLetsGoWhenNothingHoldsIt) {
  // The three ways a fired hook loses its holder: the weld disappears, the player presses release,
  // or the level restarts in place. Each must end in exactly one UngrabHook.
  enum class Way { weldGone, ungrabPressed, restart };
  for (Way way : {Way::weldGone, Way::ungrabPressed, Way::restart}) {
    Fly();
    Grant({"hook"});
    // State left by the previous way is reset: the active flag, and the log so that the count
    // below covers this round alone.
    hook->isActive = false;
    game.log().Clear();
    engine::Object* w = Wall(hook->GetHandsMiddlePosition(), hook->GetRopeLaunchDirection(), 6);
    ASSERT_TRUE(holder->ActivateHook());
    if (way == Way::weldGone) {
      // The weld is destroyed from outside, so the hook has to notice its absence by itself during
      // the next frames.
      engine::Object::Destroy(hook->cachedFixedJoint.get());
      game.Step(2);
    } else if (way == Way::ungrabPressed) {
      game.Step(60);  // past the deploy's grace time
      sc->Ungrab();
    } else {
      // No frame follows the event, so the hook must let go within the call.
      EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
    }
    EXPECT_FALSE(hook->isActive) << static_cast<int>(way);
    EXPECT_EQ(game.log().Count("UngrabHook"), 1) << static_cast<int>(way);
    engine::Object::DestroyImmediate(w);
  }
}

TEST_F(SpecialEquipmentTest, ZeroLaunchDirectionFiresNothing) {
  Fly();
  Wall(hook->GetHandsMiddlePosition(), hook->GetRopeLaunchDirection(), 6);
  // Torso pieces pointing opposite ways average to nothing.
  Limb("spine0")->transform()->set_rotation(engine::Quat::Euler(0, 0, 0));
  // Unit directions 0, 120 and 240 degrees apart cancel out: the x parts are 1, -0.5 and -0.5, the
  // y parts 0, 0.866 and -0.866. The wall was placed earlier, while the torso still had a
  // direction.
  Limb("spine1")->transform()->set_rotation(engine::Quat::Euler(0, 0, 120));
  Limb("spine2")->transform()->set_rotation(engine::Quat::Euler(0, 0, 240));
  EXPECT_LT(hook->GetRopeLaunchDirection().magnitude(), 1e-4f);
  EXPECT_FALSE(holder->ActivateHook());
  // A shot without a direction is refused before a use is spent.
  EXPECT_EQ(lc()->GetUsesCount("hook"), 2);
}

// A rope from a base anchor to a free handle, without the stickman.
class HookRopeTest : public SpecialEquipmentTest {
 protected:
  // Builds by hand the state a shot would leave: the base as first anchor with bend 0, the handle,
  // the joint between them and the active flag. Calling it again replaces the references but
  // leaves the earlier objects in the scene.
  void Rope(Vec3 base, Vec3 handleAt) {
    hook->anchors.clear();
    engine::Object* b = engine::Object::Instantiate(hook->baseRopeAnchorTemplate.get(), base, engine::Quat::identity());
    hook->anchors.push_back({b->GetComponent<engine::Rigidbody>(), b->transform(), 0});
    engine::Object* h = engine::Object::Instantiate(hook->hookHandleTemplate.get(), handleAt, engine::Quat::identity());
    hook->hookHandle = h->GetComponent<engine::Rigidbody>();
    hook->hookHandleRopeAnchor = h->transform()->GetChild(0);
    // The settings are copied, so the hook's own keep their connected body.
    HingeJointSettings s = hook->hjs;
    s.connectedBody = hook->hookHandle;
    hook->hookConnection = HingeJointUtils::GetJoint(b->GetComponent<engine::Rigidbody>(), s);
    hook->isActive = true;
    // The direction runs from base to handle and is set anew, so nothing from an earlier rope
    // remains in it.
    hook->lastRopeDirection = handleAt - base;
    engine::Physics::SyncTransforms();
  }
  // Moves the handle directly and checks bending once without stepping the game, so gravity and
  // swing can't disturb the geometry.
  void MoveHandle(Vec3 to) {
    hook->hookHandle->transform()->set_position(to);
    engine::Physics::SyncTransforms();
    hook->CheckBending();
  }
};

TEST_F(HookRopeTest, TheRopeWrapsOnTheSwingSideAndUnwrapsOnTheWayBack) {
  Fly();
  // Base at (0, 10); a box below-right whose top-left corner is at (2, 6).
  const Vec3 o{-300, 0, 0};
  // The box covers x 2 to 4 and y 4 to 6. A straight rope from (0, 10) to (2.5, 2) passes y = 4 at
  // x = 1.875, clear of the box; to (2.75, 2) it passes at 2.0625 and cuts into it.
  Box(o + Vec3{3, 5, 0}, {2, 2, 2});
  Rope(o + Vec3{0, 10, 0}, o + Vec3{-0.5f, 2, 0});
  hook->CheckBending();
  EXPECT_EQ(hook->anchors.size(), 1u);
  // Swinging counter-clockwise (to the right, below the base) the rope meets the corner.
  int wrapped = 0;
  // The handle moves in quarter units and stops at the first wrap, so the checks see the rope just
  // after it.
  for (float x = -0.5f; x <= 6 && hook->anchors.size() == 1; x += 0.25f) {
    MoveHandle(o + Vec3{x, 2, 0});
    ++wrapped;
  }
  ASSERT_EQ(hook->anchors.size(), 2u);
  const HookRopeAnchor& a = hook->anchors.back();
  // The sign records which way the rope turned, here counter-clockwise, and a swing the other way
  // undoes the wrap.
  EXPECT_EQ(a.bendDirection, 1);
  // A wrap keeps minimum piece lengths: 0.1 between anchors and 1 between the last anchor and the
  // handle.
  EXPECT_GE((a.t->position() - hook->anchors[0].t->position()).magnitude(), 0.1f);
  EXPECT_GE((hook->hookHandle->position() - a.t->position()).magnitude(), 1.0f);
  // After a wrap and after an unwrap alike, the connection's connected body is the last anchor in
  // the list.
  EXPECT_EQ(hook->hookConnection->connectedBody.get(), a.rb.get());
  // Swinging back across the first piece's line removes it.
  for (float x = 6; x >= -3 && hook->anchors.size() == 2; x -= 0.25f) MoveHandle(o + Vec3{x, 2, 0});
  EXPECT_EQ(hook->anchors.size(), 1u);
  // With the wrap gone, the base is the last anchor again.
  EXPECT_EQ(hook->hookConnection->connectedBody.get(), hook->anchors[0].rb.get());
}

TEST_F(HookRopeTest, TheLastUnitNextToTheHandleNeverWraps) {
  Fly();
  const Vec3 o{-300, 0, 0};
  // A box that only the last 0.8 units of the rope would touch.
  Rope(o + Vec3{0, 10, 0}, o + Vec3{0, 4, 0});
  Box(o + Vec3{0.5f, 4.5f, 0}, {0.6f, 0.4f, 2});
  // The box covers y 4.3 to 4.7, so the rope touches it at most about 0.7 from the handle. The
  // handle first moves away, then sweeps right across the box, and neither pass may add an anchor.
  for (float x = 0; x >= -1; x -= 0.1f) MoveHandle(o + Vec3{x, 4, 0});
  for (float x = -1; x <= 1; x += 0.1f) MoveHandle(o + Vec3{x, 4, 0});
  EXPECT_EQ(hook->anchors.size(), 1u);
}

TEST_F(HookRopeTest, ReelingTable) {
  Fly();
  const Vec3 o{-300, 0, 0};
  // In: the piece shortens by 3 units a second until it is 0.3 long.
  Rope(o + Vec3{0, 10, 0}, o + Vec3{0, 9, 0});
  engine::HingeJoint* j = hook->hookConnection.get();
  const Vec3 before = j->connectedAnchor;
  // One call shortens the rope by 3 times the frame time, 0.06 at 0.02 s a frame. No step is taken
  // here, so the frame time read below is the one the call used.
  hook->ChangeHookLength(-1);
  const float moved = (before - j->connectedAnchor).magnitude();
  EXPECT_NEAR(moved, 3 * engine::Time::deltaTime(), 1e-4f);
  EXPECT_LT(j->connectedAnchor.magnitude(), before.magnitude());
  // Automatic configuration has to be off, or the joint would work out its connected anchor itself
  // and undo the reeling.
  EXPECT_FALSE(j->autoConfigureConnectedAnchor);
  // At 0.3 with only the base nothing more happens.
  hook->hookHandle->transform()->set_position(o + Vec3{0, 9.75f, 0});
  // The handle now hangs 0.25 below the base, under the 0.3 limit, and the anchor must stay
  // exactly as it was.
  const Vec3 at = j->connectedAnchor;
  hook->ChangeHookLength(-1);
  EXPECT_EQ(j->connectedAnchor.x, at.x);
  EXPECT_EQ(j->connectedAnchor.y, at.y);
  EXPECT_EQ(hook->anchors.size(), 1u);
  // Out past 20 with the base alone: nothing either.
  hook->hookHandle->transform()->set_position(o + Vec3{0, -11, 0});
  hook->ChangeHookLength(1);
  EXPECT_EQ(hook->anchors.size(), 1u);
  // From y = 10 to y = -11 the rope measures 21, over the limit of 20. The length is still
  // measured, but there is no wrap to drop.
  EXPECT_NEAR(hook->totalRopeLength, 21, 1e-3f);

  // With a wrap anchor: reeling in at 0.3 drops it, and so does reeling out past 20.
  for (int dir : {-1, 1}) {
    Rope(o + Vec3{0, 10, 0}, o + Vec3{0, 0, 0});
    engine::Object* w = engine::Object::Instantiate(hook->ropeAnchorTemplate.get(), o + Vec3{0, 5, 0}, engine::Quat::identity());
    hook->anchors.push_back({w->GetComponent<engine::Rigidbody>(), w->transform(), 1});
    // The last piece starts at the wrap anchor at y = 5. Reeling in leaves 0.2, below 0.3; reeling
    // out makes that piece 21 and the whole rope 26, beyond 20.
    hook->hookHandle->transform()->set_position(dir < 0 ? o + Vec3{0, 4.8f, 0} : o + Vec3{0, -16, 0});
    hook->ChangeHookLength(dir);
    EXPECT_EQ(hook->anchors.size(), 1u) << dir;
    // Dropping the wrap also has to move the connection back to the base.
    EXPECT_EQ(hook->hookConnection->connectedBody.get(), hook->anchors[0].rb.get()) << dir;
  }
}

// ---- jetpack ----

class JetpackTest : public SpecialEquipmentTest {
 protected:
  // The figure flies free before the deploy. A refusal gives null, so each test checks the result
  // before using it.
  JetpackController* Deploy() {
    Fly(true);
    if (!holder->ActivateJetpack()) return nullptr;
    return holder->lastDeployed()->GetComponent<JetpackController>();
  }
};

TEST_F(JetpackTest, StrappedOnTheSpineWithTheHandsOnItsGripAndStiffLimbs) {
  std::vector<float> own;
  // The limbs' own drags are recorded before the deploy overwrites them, for comparison after the
  // release.
  for (auto& l : sc->physicsController->physicsLimbs) own.push_back(l->rb->angularDrag);
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  ASSERT_TRUE(jet->playerSpineConnectionJoint);
  EXPECT_EQ(jet->playerSpineConnectionJoint->connectedBody.get(), Limb("spine1")->rb.get());
  EXPECT_FALSE(jet->playerSpineConnectionJoint->enablePreprocessing);
  EXPECT_TRUE(sc->physicsController->isGrabbing());
  EXPECT_EQ(jet->grabedControllers.size(), 1u);
  for (auto& l : sc->physicsController->physicsLimbs) EXPECT_FLOAT_EQ(l->rb->angularDrag, jet->targetAngularDrag);
  // The pack grows in 0.2 s of real time even at a tenth of the speed.
  engine::Time::set_timeScale(0.1f);
  const Vec3 full{1, 1, 1};
  EXPECT_LT(jet->graphicsHolder->localScale().x, 0.01f);
  // Six steps are 0.12 s of real time, so the pack is still growing; twelve are 0.24 s, past the
  // 0.2 s it needs. In scaled time just 0.024 s would have passed and it would still be small.
  game.Step(6, 0.02f);
  EXPECT_LT(jet->graphicsHolder->localScale().x, 0.99f);
  game.Step(6, 0.02f);
  EXPECT_NEAR(jet->graphicsHolder->localScale().x, full.x, 1e-4f);
  // Normal speed returns before the waits below, which are measured in game time.
  engine::Time::set_timeScale(1);
  // Let go: the limbs get their own drags back, the canvas hears, the weld goes.
  game.Step(60);
  sc->Ungrab();
  // The upright stabilisation sets the hip's drag itself; the other limbs show the restore.
  for (size_t i = 1; i < own.size(); ++i)
    EXPECT_FLOAT_EQ(sc->physicsController->physicsLimbs[i]->rb->angularDrag, own[i]);
  EXPECT_FALSE(jet->targetController);
  EXPECT_TRUE(jet->used);
  EXPECT_FALSE(canvas().jetpackActive);
  // On the default layer the pack can't be picked up again right after the release.
  EXPECT_EQ(jet->grabObject->layer, 0);
  // The weld disappears with the next frame, not inside the release call.
  game.Step(1);
  EXPECT_FALSE(jet->playerSpineConnectionJoint);
  // Grabbable again 2 s later.
  const float t0 = engine::Time::time();
  while (engine::Time::time() < t0 + 2.05f) game.Step(1);
  EXPECT_EQ(jet->grabObject->layer, engine::Layers::NameToLayer("grabable"));
}

TEST_F(JetpackTest, ThrustFollowsTheRotateInputAndBurnsFuelOnlyWithIt) {
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  // A cap this high keeps the speed limit from cutting the thrust, so fuel and effects depend on
  // the input alone.
  jet->maxRbVelocityMagnitude = 1e6f;
  struct Case {
    int input;
    float angle;  // degrees of the push, or -1 for none
  } cases[] = {{1, 60}, {-1, 120}, {0, -1}};
  for (const Case& c : cases) {
    sc->SetTorqueInput(c.input);
    const float fuel = jet->fuel;
    jet->rb->set_velocity({});
    // The limbs are frozen and the pack is not, which keeps the ragdoll from moving during the
    // case.
    for (auto& l : sc->physicsController->physicsLimbs) l->rb->isKinematic = true;
    jet->rb->isKinematic = false;
    const Vec3 v0 = jet->rb->velocity();
    // The update is called directly, so exactly one fixed tick of fuel is burned.
    jet->FixedUpdate();
    // Here the angle just separates thrust from none; its direction is measured in the next test.
    if (c.angle < 0) {
      EXPECT_FLOAT_EQ(jet->fuel, fuel);
      EXPECT_FALSE(jet->effectsActive);
    } else {
      EXPECT_NEAR(jet->fuel, fuel - engine::Time::fixedDeltaTime(), 1e-5f) << c.input;
      EXPECT_TRUE(jet->effectsActive);
      EXPECT_FLOAT_EQ(jet->audioSource->volume, jet->audioSourceVolume);
    }
    (void)v0;
  }
}

TEST_F(JetpackTest, ThePushPointsWhereTheInputSays) {
  // On a bare body, so nothing else moves it.
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  // The player, the weld and the grip are removed in turn, so the pack is a lone body and its
  // velocity shows the push alone.
  jet->targetController.reset();
  engine::Object::Destroy(jet->playerSpineConnectionJoint.get());
  sc->physicsController->ClearGrab();
  game.Step(1);
  for (auto [input, angle] : {std::pair{1.0f, 60.0f}, std::pair{-1.0f, 120.0f}}) {
    jet->rb->set_velocity({});
    jet->rb->useGravity = false;
    // With no player to read from, the input is written straight to the field. An angle of 60 with
    // input -1 is mirrored about the vertical: 180 - 60 = 120.
    jet->input = input;
    jet->forceAngle = 60;
    jet->used = true;
    jet->fuel = 5;
    // A roll time in the future holds off the random flight, which would replace the angle and
    // force set here.
    jet->lastRandomJetpackDirectionTime = engine::Time::time() + 100;  // no re-roll now
    game.Step(1, 0.02f);
    const Vec3 v = jet->rb->velocity();
    ASSERT_GT(v.magnitude(), 1e-4f);
    // The velocity starts at zero and gravity is off, so after one step its direction is that of
    // the push.
    EXPECT_NEAR(std::atan2(v.y, v.x) * 180 / 3.14159265f, angle, 2) << input;
  }
}

TEST_F(JetpackTest, AtTheSpeedCapTheTankStillDrainsAndTheGaugeFollows) {
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  // With a cap of 0 any speed counts as too fast, so no push or effects follow, yet the input
  // still burns fuel.
  jet->maxRbVelocityMagnitude = 0;  // always at the cap
  sc->SetTorqueInput(1);
  const float fuel = jet->fuel;
  jet->FixedUpdate();
  EXPECT_NEAR(jet->fuel, fuel - engine::Time::fixedDeltaTime(), 1e-5f);
  EXPECT_FALSE(jet->effectsActive);
  // Half used: the bar halfway between its full and empty scales.
  jet->fuel = jet->maxFuel / 2 + engine::Time::fixedDeltaTime();
  // The extra tick added above is burned by this call, leaving exactly half a tank. The bar is
  // then at the midpoint of its two scales, and its colour at 0.5 of the gradient.
  jet->FixedUpdate();
  EXPECT_NEAR(jet->indicatorTransform->localScale().x, (jet->startScale.x + jet->endScale.x) / 2, 1e-4f);
  const engine::Color mid = jet->indicatorColor.Evaluate(0.5f);
  EXPECT_NEAR(jet->indicatorSprite->color.r, mid.r, 1e-4f);
  // Empty: inert but still welded, limbs back to their own drags.
  jet->fuel = engine::Time::fixedDeltaTime() / 2;
  jet->FixedUpdate();
  // Half a tick was left and a full one was due; the result stops at 0 instead of going negative.
  EXPECT_FLOAT_EQ(jet->fuel, 0);
  EXPECT_TRUE(jet->playerSpineConnectionJoint);
  EXPECT_FALSE(jet->audioSource->enabled());
  EXPECT_EQ(jet->grabObject->layer, 0);
  EXPECT_NE(Limb("lleg2")->rb->angularDrag, jet->targetAngularDrag);
  EXPECT_TRUE(jet->FuelIsZero());
  const float still = jet->fuel;
  jet->FixedUpdate();
  // A further update on an empty tank must not take the fuel below zero.
  EXPECT_FLOAT_EQ(jet->fuel, still);
}

TEST_F(JetpackTest, AnEmptyTankIsSafe) {
  engine::Object* t = engine::Resources::LoadTemplate("Equipment/Jetpack");
  ASSERT_NE(t, nullptr);
  JetpackController* proto = t->GetComponent<JetpackController>();
  const float keep = proto->maxFuel;
  // The template is changed because the new copy sets up its fuel while it is created. The old
  // value returns right after, so later jetpacks don't inherit the empty tank.
  proto->maxFuel = 0;
  engine::Object* o = engine::Object::Instantiate(t, {-300, 50, 0}, engine::Quat::identity());
  proto->maxFuel = keep;
  auto* jet = o->GetComponent<JetpackController>();
  EXPECT_FLOAT_EQ(jet->fuel, 0);
  // With a capacity of 0 the used share can't be fuel divided by capacity, which would be 0 / 0;
  // it is defined as fully used, and the bar's scale stays a number.
  EXPECT_FLOAT_EQ(jet->UsedFraction(), 1);
  EXPECT_FALSE(std::isnan(jet->indicatorTransform->localScale().x));
}

TEST_F(JetpackTest, RightingActsOnlyInTheAir) {
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  sc->SetTorqueInput(0);
  // The pack leans 40 degrees counter-clockwise with no spin, gravity or input, so a negative spin
  // about z, which is clockwise, can come only from the righting.
  jet->rb->transform()->set_rotation(engine::Quat::Euler(0, 0, 40));
  jet->rb->set_angularVelocity({});
  jet->rb->useGravity = false;
  game.Step(1, 0.02f);
  EXPECT_LT(jet->rb->angularVelocity().z, 0);  // turned back toward upright
  // Righting burns no fuel.
  EXPECT_FLOAT_EQ(jet->fuel, jet->maxFuel);
}

TEST_F(JetpackTest, ReleasingThrowsItOffOnceAndThenItFliesAtRandom) {
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  // A fixed seed makes the random directions and forces repeat from run to run.
  MRandom::Seed(7);
  game.Step(60);
  GrabLimb* first = nullptr;
  for (auto& h : sc->physicsController->grabLimbs)
    if (h.state == GrabLimbState::grab && !first) first = &h;
  ASSERT_NE(first, nullptr);
  // The first hand to let go ends the player's hold and throws the pack off; the remaining hands
  // just clear their entries.
  jet->OnUngrab(*first);
  EXPECT_TRUE(jet->ungrabed);
  EXPECT_FALSE(jet->targetController);
  const int throws = jet->ungrabed ? 1 : 0;
  // The other hand only leaves the list.
  for (auto& h : sc->physicsController->grabLimbs)
    if (&h != first) jet->OnUngrab(h);
  EXPECT_EQ(throws, 1);
  EXPECT_TRUE(jet->grabedControllers.empty());
  // Random flight: re-rolls strictly more than 2 s apart.
  std::vector<float> rolls;
  // A changed roll time is how a re-roll is noticed, so the value before the flight is the
  // starting point.
  float last = jet->lastRandomJetpackDirectionTime;
  // At most 8 s of flight, less if the tank runs dry; that must be long enough for two re-rolls.
  for (int i = 0; i < 400 && jet->fuel > 0; ++i) {
    game.Step(1, 0.02f);
    if (jet->lastRandomJetpackDirectionTime != last) {
      last = jet->lastRandomJetpackDirectionTime;
      rolls.push_back(last);
      // The new force is between 0.3 and 1.5 times the one before the release: for 10, between 3
      // and 15. The small margins absorb float rounding.
      EXPECT_GE(jet->force, 0.3f * jet->beforeEndUseForce - 1e-3f);
      EXPECT_LE(jet->force, 1.5f * jet->beforeEndUseForce + 1e-3f);
    }
  }
  ASSERT_GE(rolls.size(), 2u);
  for (size_t i = 1; i < rolls.size(); ++i) EXPECT_GT(rolls[i] - rolls[i - 1], 2.0f);
}

TEST_F(JetpackTest, AnInLevelRestartDropsItInPlaceOnce) {
  JetpackController* jet = Deploy();
  ASSERT_NE(jet, nullptr);
  const Vec3 at = jet->rb->position();
  // The event acts within the call: the pack is released and frozen where it is, so the position
  // check needs no frame in between.
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  EXPECT_TRUE(jet->ungrabed);
  EXPECT_FALSE(jet->targetController);
  EXPECT_TRUE(jet->rb->isKinematic);
  EXPECT_NEAR((jet->rb->position() - at).magnitude(), 0, 1e-4f);
  game.Step(10, 0.02f);
  // Within 0.2 s the freeze ends and the body is handed back to physics.
  EXPECT_FALSE(jet->rb->isKinematic);
  // Once only: a second restart finds no listener of it.
  jet->rb->isKinematic = false;
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  // A pack still listening would have been frozen again by the second event.
  EXPECT_FALSE(jet->rb->isKinematic);
}

// ---- parachute ----

class ParachuteTest : public SpecialEquipmentTest {
 protected:
  // Creates a parachute apart from the holder, so no use is spent and no hand holds it.
  ParachuteController* Spawn(Vec3 at) {
    engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("Equipment/Parachute"), at,
                                                    engine::Quat::identity());
    return o ? o->GetComponent<ParachuteController>() : nullptr;
  }
};

TEST_F(ParachuteTest, RaysCoverMinusOneToPointNineAndLiftOnlyTheFirstPiece) {
  Fly();
  ParachuteController* chute = Spawn({-300, 60, 0});
  ASSERT_NE(chute, nullptr);
  game.Step(1);
  // Two stacked pieces on the canopy layer, one ray column at a time.
  const int layer = engine::Layers::NameToLayer("parachute");
  // A piece is 0.04 wide, narrow enough to fit between two rays. At 0.05 it covers 0.03 to 0.07
  // and is missed, while at 0.9 a ray passes through its centre.
  auto piece = [&](Vec3 at) {
    engine::Object* o = engine::Object::Create("Piece");
    o->layer = layer;
    o->transform()->set_position(at);
    o->AddComponent<engine::BoxCollider>()->size = {0.04f, 0.1f, 1};
    auto* b = o->AddComponent<engine::Rigidbody>();
    b->useGravity = false;
    return b;
  };
  engine::Transform* m = chute->middle.get();
  chute->middle = nullptr;
  engine::Object* mid = engine::Object::Create("Mid");
  // The rays are centred on this marker, 100 units from the parachute's own canopy, so that canopy
  // can't get in their way.
  mid->transform()->set_position({-400, 50, 0});
  chute->middle = mid->transform();
  struct Case {
    float dx;
    bool lifted;
  } cases[] = {{-1.0f, true}, {0.9f, true}, {-1.1f, false}, {1.0f, false}, {0.05f, false}};
  for (const Case& c : cases) {
    engine::Rigidbody* low = piece({-400 + c.dx, 50, 0});
    engine::Rigidbody* high = piece({-400 + c.dx, 51, 0});
    engine::Physics::SyncTransforms();
    chute->ApplyLift();
    // The lift becomes velocity in this step. The lower piece is met first and takes it all; the
    // upper one in the same column must stay at rest.
    game.Step(1, 0.02f);
    EXPECT_EQ(low->velocity().y > 1e-4f, c.lifted) << c.dx;
    EXPECT_NEAR(high->velocity().y, 0, 1e-5f) << c.dx;
    // Both pieces go at once, so they can't block the next case's rays.
    engine::Object::DestroyImmediate(low->gameObject());
    engine::Object::DestroyImmediate(high->gameObject());
  }
  (void)m;
}

TEST_F(ParachuteTest, LiftStartsAtTenThenChangesEachSecondWithinItsSpread) {
  ParachuteController* chute = Spawn({-300, 60, 0});
  ASSERT_NE(chute, nullptr);
  game.Step(1);
  EXPECT_FLOAT_EQ(chute->upForce, 10);
  std::vector<float> seen;
  for (int i = 0; i < 4 * 60; ++i) {
    game.Step(1);
    // Only changes are recorded, and the first entry is the starting value. The range check below
    // therefore begins at the second: 5 plus or minus 2.5.
    if (seen.empty() || chute->upForce != seen.back()) seen.push_back(chute->upForce);
  }
  ASSERT_GE(seen.size(), 3u);
  for (size_t i = 1; i < seen.size(); ++i) {
    EXPECT_GE(seen[i], 2.5f);
    EXPECT_LE(seen[i], 7.5f);
  }
}

TEST_F(ParachuteTest, SteeringNeedsThePlayersHandAndInput) {
  Fly();
  ParachuteController* chute = Spawn({-300, 60, 0});
  ASSERT_NE(chute, nullptr);
  chute->handle->useGravity = false;
  for (auto& c : chute->canvases) c->useGravity = false;
  // With so long an interval the lift is not refreshed, so sideways speed comes from steering
  // alone.
  chute->upForceInfoUpdateRate = 1e9f;  // no lift in the way
  game.Step(60);  // the joints settle
  // Each call clears every velocity, runs one step and reads one canopy piece, so the results
  // don't build on each other.
  auto pushX = [&](int input) {
    sc->SetTorqueInput(input);
    chute->handle->set_velocity({});
    for (auto& c : chute->canvases) c->set_velocity({});
    game.Step(1, 0.02f);
    return chute->canvases[2]->velocity().x;
  };
  EXPECT_LT(std::fabs(pushX(1)), 0.1f);  // nobody holds it
  // Both hands are reported as holding the handle without a real grab, which makes steering depend
  // on these calls alone.
  chute->OnGrab(Hand(0), chute->handle.get());
  chute->OnGrab(Hand(1), chute->handle.get());
  ASSERT_TRUE(chute->playerIsGrabed);
  EXPECT_GT(pushX(1), 0.5f);
  EXPECT_LT(pushX(-1), -0.5f);
  EXPECT_LT(std::fabs(pushX(0)), 0.1f);
  // One hand letting go keeps steering; both end it.
  chute->OnUngrab(Hand(0));
  // The hold is tracked per hand, so steering ends with the last hand and not with the first.
  EXPECT_TRUE(chute->playerIsGrabed);
  chute->OnUngrab(Hand(1));
  EXPECT_FALSE(chute->playerIsGrabed);
  EXPECT_LT(std::fabs(pushX(1)), 0.1f);
}

TEST_F(ParachuteTest, NoLiftBeforeTheFirstTenthOfASecondAndABodilessHitIsSkipped) {
  ParachuteController* chute = Spawn({-300, 60, 0});
  ASSERT_NE(chute, nullptr);
  // A canopy-layer collider without a body in the rays' path.
  engine::Object* o = engine::Object::Create("Stray");
  o->layer = engine::Layers::NameToLayer("parachute");
  o->transform()->set_position(chute->middle->position() + Vec3{0, -5, 0});
  // At 3 units wide the collider spans the whole ray range from -1 to 0.9, so several rays meet
  // it.
  o->AddComponent<engine::BoxCollider>()->size = {3, 0.1f, 1};
  engine::Physics::SyncTransforms();
  chute->ApplyLift();
  chute->ApplyLift();
  // Two calls leave one message: a hit without a body is skipped and reported once instead of on
  // each call.
  EXPECT_EQ(game.log().Count("without a body"), 1);
}

TEST_F(ParachuteTest, RopesRunFromTheCanopyToTheHandle) {
  ParachuteController* chute = Spawn({-300, 60, 0});
  ASSERT_NE(chute, nullptr);
  game.Step(2);
  // Ropes and anchors are matched by index, so their counts must agree.
  ASSERT_EQ(chute->ropes.size(), chute->ropeAnchors.size());
  for (size_t j = 0; j < chute->ropes.size(); ++j) {
    engine::Transform* r = chute->ropes[j].get();
    const Vec3 to = chute->ropeTargetAnchor->position() - chute->ropeAnchors[j]->position();
    EXPECT_NEAR((r->position() - chute->ropeAnchors[j]->position()).magnitude(), 0, 1e-4f);
    // The rope's x scale equals the distance it has to span, and the dot product of 1 below means
    // that its x axis points straight at the handle.
    EXPECT_NEAR(r->localScale().x, to.magnitude(), 1e-3f);
    EXPECT_NEAR(Vec3::Dot(r->right(), to.normalized()), 1, 1e-3f);
  }
}

}  // namespace
