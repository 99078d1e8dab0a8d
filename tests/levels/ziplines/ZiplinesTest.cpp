// Two-pole and anchored ziplines on real physics with the stickman template.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "character/RoleScene.h"
#include "character/ragdoll/GrabLimb.h"
#include "core/events/EventManager.h"
#include "core/util/MMath.h"
#include "engine/Resources.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "levels/ziplines/NewZipline.h"
#include "levels/ziplines/Zipline.h"

namespace {

using engine::Object;
using engine::Vec2;
using engine::Vec3;
using role_test::LimbNamed;
using role_test::RoleScene;

Object* Place(const char* name, Vec3 at = {}) {
  return Object::Instantiate(engine::Resources::LoadTemplate(std::string("LevelObjects/") + name), at,
                             engine::Quat::identity());
}

// The template's rope moved so its middle is at `mid`.
NewZipline* RopeWithMiddleAt(Vec3 mid) {
  // The middle can only be measured once the template exists, so the object is placed first and
  // its root is then shifted by the difference. Refresh must come after the move, since the
  // trigger and the drawn line are laid out from the rope's ends.
  Object* o = Place("NewZipline");
  auto* z = o->GetComponent<NewZipline>();
  Vec3 m = (z->start() + z->end()) * 0.5f;
  o->transform()->set_position(o->transform()->position() + (mid - m));
  z->Refresh();
  return z;
}

Vec3 HandEnd(SPhysicsLimb* l) { return l->boneEndT->position(); }

// Each test gets its own scene with a player at the origin and both hand limbs looked up. SetUp
// uses ASSERT, so a missing player or limb stops the test before its body dereferences a null
// pointer.
struct TwoPole : ::testing::Test {
  RoleScene s;
  SController* sc = nullptr;
  SPhysicsLimb* right = nullptr;
  SPhysicsLimb* left = nullptr;
  void SetUp() override {
    SPlayer* p = s.Player({0, 0, 0});
    ASSERT_NE(p, nullptr);
    sc = p->gameObject()->GetComponent<SController>();
    ASSERT_NE(sc, nullptr);
    right = LimbNamed(sc, "rarm2");
    left = LimbNamed(sc, "larm2");
    // Only the right limb's end bone is checked, because HandEnd is only called with the right
    // hand.
    ASSERT_TRUE(right && left && right->boneEndT);
  }
  // Counts the joints on both hand objects together, so a second attachment shows up whichever
  // hand it lands on.
  int JointsOnHands() {
    int n = 0;
    for (auto* l : {right, left}) n += static_cast<int>(l->gameObject()->GetComponents<engine::ConfigurableJoint>().size());
    return n;
  }
};

TEST_F(TwoPole, TheTemplateLoadsWithItsPolesAndTheRopeBetweenThem) {
  NewZipline* z = RopeWithMiddleAt({0, 5, 0});
  EXPECT_FALSE(s.log.Contains("unresolved"));
  EXPECT_FALSE(s.log.Contains("missing"));
  ASSERT_EQ(z->poles.size(), 2u);
  ASSERT_TRUE(z->trigger_collider && z->zipline_rb && z->line_rend);
  // Rope ends 0.2 (the foot border) plus 3 above each pole's base.
  Vec3 base = z->poles[0].transform->position();
  EXPECT_NEAR(z->start().y - base.y, 3.2f, 1e-4f);
  // The sprite is 3.4 tall while the rope leaves at 3.2, so 0.2 of the pole stands above the rope.
  EXPECT_NEAR(z->poles[0].spriteRend->size.y, 0.2f + 3 + 0.2f, 1e-4f);
  float length = z->GetZiplineLength();
  EXPECT_NEAR(z->trigger_collider->size.x, length, 1e-4f);
  Vec3 t = z->trigger_collider->transform()->position();
  Vec2 n = z->ZiplineNormal();
  Vec3 mid = (z->start() + z->end()) * 0.5f;
  // The trigger sits 0.25 from the rope's middle, against the normal. For a level rope the normal
  // is (0, 1), which puts the trigger just below the rope.
  EXPECT_NEAR(t.x, mid.x - n.x * 0.25f, 1e-4f);
  EXPECT_NEAR(t.y, mid.y - n.y * 0.25f, 1e-4f);
  // The trigger's right axis runs from the end back to the start.
  Vec3 r = z->trigger_collider->transform()->right();
  Vec3 back = (z->start() - z->end()).normalized();
  EXPECT_NEAR(r.x, back.x, 1e-4f);
  EXPECT_NEAR(r.y, back.y, 1e-4f);
  // The line has three points so that the middle one, index 1, can be pulled out of line while a
  // hand hangs there.
  ASSERT_EQ(z->line_rend->positionCount(), 3);
  EXPECT_NEAR((z->line_rend->GetPosition(1) - mid).magnitude(), 0, 1e-4f) << "a free rope is straight";
}

TEST_F(TwoPole, AHandTouchingTheTriggerHangsOnTheRope) {
  sc->physicsControllerSettings.useAutoGrab = true;
  // Trigger centred on the hand: the rope sags 0.25 above it.
  Object* o = Place("NewZipline");
  auto* z = o->GetComponent<NewZipline>();
  Vec3 shift = HandEnd(right) - z->trigger_collider->transform()->position();
  // Only x and y are shifted, so the rope keeps its own depth.
  o->transform()->set_position(o->transform()->position() + Vec3{shift.x, shift.y, 0});
  z->Refresh();
  // The trigger contact comes out of the physics step, so nothing can be attached before this.
  s.Step(2);
  ASSERT_TRUE(z->attached);
  EXPECT_TRUE(z->j && sc->ziplineJoint.get() == z->j.get());
  // Either hand may touch first, so both are accepted. The joint count below makes sure that only
  // one of them holds.
  EXPECT_TRUE(z->connected_limb_rb.get() == right->rb.get() || z->connected_limb_rb.get() == left->rb.get());
  EXPECT_EQ(z->j->connectedBody.get(), z->zipline_rb.get());
  EXPECT_TRUE(s.canvas().IsUngrabButtonActive());
  EXPECT_EQ(JointsOnHands(), 1);
}

TEST_F(TwoPole, OneHandAtATimeAndNoCatchForASecondAfterLettingGo) {
  NewZipline* z = RopeWithMiddleAt(HandEnd(right));
  z->AttachStick(sc, right);
  ASSERT_TRUE(z->attached);
  // The raw pointer is kept to show later that the second AttachStick neither replaced nor rebuilt
  // the joint.
  engine::ConfigurableJoint* j = z->j.get();
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(j->gameObject(), right->gameObject());
  EXPECT_EQ(j->connectedBody.get(), z->zipline_rb.get());
  EXPECT_EQ(j->xMotion, engine::ConfigurableJointMotion::Locked);
  // The joint's y axis runs along the rope and its zero is the rope's middle. A limit of half the
  // length therefore lets the hand slide as far as either end: on a rope 10 long, 5 each way. The
  // locked x axis stops it leaving the rope sideways.
  EXPECT_EQ(j->yMotion, engine::ConfigurableJointMotion::Limited);
  EXPECT_EQ(j->angularXMotion, engine::ConfigurableJointMotion::Free);
  EXPECT_NEAR(j->linearLimit.limit, z->GetZiplineLength() / 2, 1e-4f);
  z->AttachStick(sc, left);
  EXPECT_EQ(z->j.get(), j) << "the second hand is ignored";
  EXPECT_EQ(JointsOnHands(), 1);
  s.Step(10);
  ASSERT_TRUE(z->attached);
  // Letting go is asked for through the player's controller, and the rope's own state is read
  // after a step.
  sc->physicsController->UngrabZipline();
  s.Step(1);
  EXPECT_FALSE(z->attached);
  EXPECT_FALSE(s.canvas().IsUngrabButtonActive());
  // One step has already passed since letting go, so this makes 46 steps of 0.02 s. The five
  // further steps below bring it to 1.02 s, which brackets the one-second wait from both sides.
  s.Step(45);  // 0.92 s after letting go
  z->AttachStick(sc, right);
  EXPECT_FALSE(z->attached);
  s.Step(5);
  z->AttachStick(sc, right);
  EXPECT_TRUE(z->attached);
}

TEST_F(TwoPole, TheDriveTakesTheHandToTheEndAndLetsGoHalfAUnitBeforeIt) {
  NewZipline* z = RopeWithMiddleAt(HandEnd(right));
  ASSERT_TRUE(z->useDrive);
  const float length = z->GetZiplineLength();
  z->AttachStick(sc, right);
  ASSERT_TRUE(z->attached);
  // The hand starts at the rope's middle, so the distance along the rope is length / 2 while the
  // joint target is 0. At the far end the distance is length and the target is -length / 2: the
  // joint target falls as the distance grows.
  EXPECT_NEAR(z->targetDriveDst, length / 2, 1e-3f);
  EXPECT_NEAR(z->j->targetPosition.y, 0, 1e-3f);
  // (length / 2) / 3 seconds of 0.02 s frames.
  const int frames = static_cast<int>(std::ceil((length / 2) / z->driveSpeed / 0.02f - 1e-4f));
  s.Step(frames - 1);
  ASSERT_TRUE(z->attached);
  EXPECT_LT(z->targetDriveDst, length);
  s.Step(1);
  ASSERT_TRUE(z->attached);
  // The last frame's advance can be longer than the distance left, so equality here shows that the
  // target stops at the rope's length.
  EXPECT_FLOAT_EQ(z->targetDriveDst, length);
  EXPECT_NEAR(z->j->targetPosition.y, -length / 2, 1e-4f);
  float before = 0;
  int i = 0;
  // The target reaches the end ahead of the hand, which the joint drive still has to pull along.
  // The loop waits at most 400 frames, 8 s, and keeps the distance from just before the frame that
  // lets go.
  for (; i < 400 && z->attached; ++i) {
    before = Vec2::Distance(Vec2(z->end()), Vec2(HandEnd(right)));
    s.Step(1);
  }
  ASSERT_FALSE(z->attached) << "never let go";
  float after = Vec2::Distance(Vec2(z->end()), Vec2(HandEnd(right)));
  // The release happens somewhere inside one step, so the half-unit mark is checked from both
  // sides, with 0.05 of slack for the hand's movement in that frame.
  EXPECT_GT(before, 0.45f);
  EXPECT_LT(after, 0.55f);
  EXPECT_FALSE(s.canvas().IsUngrabButtonActive()) << "nothing left to let go of";
  s.Step(1);
  EXPECT_EQ(sc->ziplineJoint.get(), nullptr);
  z->AttachStick(sc, right);
  EXPECT_FALSE(z->attached) << "a second before the next catch";
}

TEST_F(TwoPole, TheLineSagsAtTheHand) {
  // The middle is put one unit to the right of the hand, so the hand hangs off centre and a sag
  // drawn at the rope's middle would fail. The drive is off so that it does not carry the hand
  // along.
  NewZipline* z = RopeWithMiddleAt(HandEnd(right) + Vec3{1, 0, 0});
  z->useDrive = false;
  z->AttachStick(sc, right);
  s.Step(1);
  // The joint's anchor is in the hand's local space, so it is turned into a world point before
  // being projected on the rope.
  Vec3 hang = right->rb->transform()->TransformPoint(z->j->anchor);
  Vec3 onRope = MMath::ProjectOnSegment(z->start(), z->end(), Vec3{hang.x, hang.y, 0});
  Vec3 p1 = z->line_rend->GetPosition(1);
  EXPECT_NEAR(p1.x, onRope.x - z->ZiplineNormal().x * 0.25f, 1e-3f);
  EXPECT_NEAR(p1.y, onRope.y - z->ZiplineNormal().y * 0.25f, 1e-3f);
  // The two checks above use the same normal as the rope does and would also pass if it pointed
  // down. This one makes sure the sag is downwards.
  EXPECT_LT(p1.y, onRope.y);
}

TEST(TwoPoleGeometry, PercentAndNormalInThePlane) {
  RoleScene s;
  struct Case {
    Vec3 a, b;
    Vec2 point;
    float percent;
    Vec2 normal;
  };
  // The normal is the rope's direction turned a quarter left: (1, 0) gives (0, 1), and straight
  // down, (0, -1), gives (1, 0). In the second case, counting depth would give 8 / 25 = 0.32
  // instead of 0.5. A rope of no length must give zeros rather than divide by its length.
  const std::vector<Case> cases = {
      {{0, 0, 0}, {4, 0, 0}, {1, 0}, 0.25f, {0, 1}},
      {{0, 0, 0}, {4, 0, 3}, {2, 0}, 0.5f, {0, 1}},  // depth plays no part
      {{0, 0, 0}, {0, -2, 0}, {0, -2}, 1, {1, 0}},
      {{1, 1, 0}, {1, 1, 0}, {3, 3}, 0, {0, 0}},  // no rope
  };
  for (const auto& c : cases) {
    // Gives each case its own label in a failure: 40, 43, 0 and 10.
    SCOPED_TRACE(c.b.x * 10 + c.b.z);
    Object* o = Object::Create("zip");
    auto* z = o->AddComponent<NewZipline>();
    for (Vec3 at : {c.a, c.b}) {
      Object* pole = Object::Create("pole", o->transform());
      pole->transform()->set_position(at);
      NewZipline::PoleInfo info;
      info.transform = pole->transform();
      // With no height the rope's ends lie on the case's points themselves.
      info.height = 0;
      z->poles.push_back(info);
    }
    EXPECT_NEAR(z->GetZiplinePercent(c.point), c.percent, 1e-5f);
    EXPECT_NEAR(z->ZiplineNormal().x, c.normal.x, 1e-5f);
    EXPECT_NEAR(z->ZiplineNormal().y, c.normal.y, 1e-5f);
    Vec2 half = z->GetZiplinePoint(0.5f), over = z->GetZiplinePoint(2);
    EXPECT_NEAR(half.x, (c.a.x + c.b.x) / 2, 1e-5f);
    EXPECT_NEAR(over.y, c.b.y, 1e-5f) << "clamped to the end";
  }
}

// ---- the anchored zipline ----

using Karnwood::Map::Zipline;

struct Anchored : ::testing::Test {
  RoleScene s;
  // The template with its anchors moved to `points` (relative to its origin).
  Zipline* Make(const std::vector<Vec3>& points, Vec3 at = {0, 20, 0}) {
    Object* o = Place("Zipline", at);
    auto* z = o->GetComponent<Zipline>();
    engine::Transform* holder = z->anchorsHolder.get();
    // DestroyImmediate is needed because the loop tests childCount; a deferred destroy would leave
    // the count unchanged and the loop would not end. Extra anchors are cloned from child 0, so
    // the holder must have at least one child.
    while (holder->childCount() > static_cast<int>(points.size()))
      Object::DestroyImmediate(holder->GetChild(holder->childCount() - 1)->gameObject());
    while (holder->childCount() < static_cast<int>(points.size()))
      Object::Instantiate(holder->GetChild(0)->gameObject(), holder);
    for (size_t i = 0; i < points.size(); ++i) holder->GetChild(static_cast<int>(i))->set_localPosition(points[i]);
    // Rebuild comes last because it reads the chain from the holder's children, at the positions
    // just set.
    z->Rebuild();
    return z;
  }
  std::vector<bool> Colliders(Zipline* z) {
    std::vector<bool> on;
    // An anchor without a collider counts as off.
    for (auto& a : z->anchors) on.push_back(a.col && a.col->enabled());
    return on;
  }
};

TEST_F(Anchored, TwoAnchorsBothCollideFourOnlyTheEnds) {
  Zipline* two = Make({{0, 0, 0}, {5, -1, 0}});
  EXPECT_EQ(Colliders(two), (std::vector<bool>{true, true}));
  // Placed 20 above the first zipline to keep the two apart.
  Zipline* four = Make({{0, 0, 0}, {4, -1, 0}, {8, -2, 0}, {12, -3, 0}}, {0, 40, 0});
  EXPECT_EQ(Colliders(four), (std::vector<bool>{true, false, false, true}));
  s.Step(1);  // the old pieces go at the end of the frame
  ASSERT_EQ(four->connectionsHolder->childCount(), 3);
  // The first segment spans (4, -1), so its piece is stretched along x to the square root of 17.
  EXPECT_NEAR(four->connectionsHolder->GetChild(0)->localScale().x, std::sqrt(17.0f), 1e-4f);
  // The walker and the handle start 1.5 along the first segment.
  Vec3 a0 = four->anchors[0].t->position(), a1 = four->anchors[1].t->position();
  Vec3 start = a0 + (a1 - a0).normalized() * 1.5f;
  EXPECT_NEAR((four->ziplineWalkerT->position() - start).magnitude(), 0, 1e-4f);
  EXPECT_NEAR((four->ziplineGrab->transform()->position() - start).magnitude(), 0, 1e-4f);
  EXPECT_TRUE(four->ziplineWalker->isKinematic) << "still until grabbed";
  EXPECT_EQ(four->walker->connectedBody.get(), four->anchors[0].rb.get());
  EXPECT_EQ(four->anchors[0].next, 1);
  EXPECT_TRUE(four->anchors[3].isLast);
}

TEST_F(Anchored, TheWalkerRidesEveryAnchorAndEachColliderComesHalfASecondAfterTheSwitch) {
  Zipline* z = Make({{0, 0, 0}, {4, -1.5f, 0}, {8, -3, 0}, {12, -4.5f, 0}});
  GrabLimb hand;
  z->OnGrab(hand, z->ziplineGrab.get());
  // Both bodies must become dynamic, or gravity could not take them down the slope.
  EXPECT_FALSE(z->ziplineWalker->isKinematic);
  EXPECT_FALSE(z->ziplineGrab->isKinematic);
  // -1 marks an anchor whose switch or collider has not been seen yet.
  std::vector<float> switched(4, -1), enabled(4, -1);
  for (int i = 0; i < 600; ++i) {
    s.Step(1);
    const float now = engine::Time::time();
    const auto k = static_cast<size_t>(z->currentWalkerConnection);
    if (switched[k] < 0) switched[k] = now;
    // Only the inner anchors are watched, since the two end colliders are on from the start.
    for (size_t a = 1; a < 3; ++a)
      if (enabled[a] < 0 && z->anchors[a].col->enabled()) enabled[a] = now;
  }
  ASSERT_EQ(z->currentWalkerConnection, 3) << "reached the last anchor";
  for (size_t a = 1; a < 3; ++a) {
    SCOPED_TRACE(a);
    ASSERT_GT(switched[a], 0);
    // Times are sampled once per frame, so the delay may be off by one 0.02 s frame, plus a little
    // for rounding.
    EXPECT_NEAR(enabled[a] - switched[a], 0.5f, 0.021f);
  }
  EXPECT_LT((z->ziplineWalkerT->position() - z->anchors[3].t->position()).magnitude(), 0.2f);
  // Resting on the last anchor: later updates change nothing.
  s.Step(50);
  EXPECT_EQ(z->currentWalkerConnection, 3);
}

TEST_F(Anchored, ARestartPutsItBackAtTheFirstAnchorAndStillsIt) {
  Zipline* z = Make({{0, 0, 0}, {4, -1.5f, 0}, {8, -3, 0}});
  GrabLimb hand;
  z->OnGrab(hand, z->ziplineGrab.get());
  for (int i = 0; i < 300 && z->currentWalkerConnection < 1; ++i) s.Step(1);
  ASSERT_EQ(z->currentWalkerConnection, 1);
  // Three frames are 0.06 s, well inside the half-second delay, so the collider of anchor 1 is
  // still waiting when the restart comes.
  s.Step(3);
  EventManager::instance()->TriggerEvent(OnInGameRestartEvent{});
  // No step lies between the event and these checks, so the restart must take effect within
  // TriggerEvent itself.
  EXPECT_EQ(z->currentWalkerConnection, 0);
  EXPECT_EQ(z->walker->connectedBody.get(), z->anchors[0].rb.get());
  EXPECT_EQ(z->ziplineWalker->velocity().magnitude(), 0);
  EXPECT_EQ(z->ziplineGrab->velocity().magnitude(), 0);
  EXPECT_EQ(z->ziplineGrab->angularVelocity().magnitude(), 0);
  EXPECT_TRUE(z->ziplineWalker->isKinematic);
  // The collider the switch asked for never comes back on.
  s.Step(40);
  EXPECT_EQ(Colliders(z), (std::vector<bool>{true, false, true}));
}

TEST_F(Anchored, ARebuildWithoutTwoAnchorsLogsAndLeavesTheWalker) {
  Zipline* z = Make({{0, 0, 0}, {4, -1.5f, 0}});
  Vec3 walkerAt = z->ziplineWalkerT->position();
  engine::Transform* holder = z->anchorsHolder.get();
  // Destroyed at once, so that Rebuild already counts a single anchor.
  Object::DestroyImmediate(holder->GetChild(1)->gameObject());
  z->Rebuild();
  EXPECT_TRUE(s.log.Contains("Zipline needs two anchors, has 1"));
  EXPECT_EQ(z->ziplineWalkerT->position(), walkerAt);
  s.Step(20);  // no update reaches past the chain
  z->anchorsHolder.reset();
  z->Rebuild();
  EXPECT_TRUE(s.log.Contains("AnchorsHolder null"));
}

}  // namespace

namespace {

using Karnwood::Map::Zipline;

TEST(AnchoredRide, APlayersHandOnTheHandleSetsTheWalkerGoing) {
  role_test::RoleScene s;
  // Without gravity neither the player nor the handle falls away while the test waits for the
  // grab.
  engine::Physics::set_gravity({0, 0, 0});
  SPlayer* p = s.Player({0, 0, 0});
  ASSERT_NE(p, nullptr);
  SController* sc = p->gameObject()->GetComponent<SController>();
  sc->controllerState = SCState::physics;
  sc->EnableSPhysicsObject(true);
  Object* o = Place("Zipline", {0, 0, 0});
  auto* z = o->GetComponent<Zipline>();
  // Move the line so the handle's grip sits on the first hand's grab point.
  auto* gripBox = z->ziplineGrab->gameObject()->GetComponent<engine::BoxCollider>();
  Vec3 grip = z->ziplineGrab->transform()->TransformPoint(gripBox->center);
  Vec3 hand = sc->physicsController->grabLimbs[0].grabPoint->position();
  // The zipline was placed at the origin, so the offset from grip to hand can be used directly as
  // its new position.
  o->transform()->set_position(hand - grip);
  z->Rebuild();
  ASSERT_TRUE(z->ziplineWalker->isKinematic);
  for (int i = 0; i < 20 && !sc->physicsController->isGrabbing(); ++i) s.Step(1);
  ASSERT_TRUE(sc->physicsController->isGrabbing());
  EXPECT_FALSE(z->ziplineWalker->isKinematic) << "the grab let the walker go";
  EXPECT_FALSE(z->ziplineGrab->isKinematic);
  engine::Physics::set_gravity({0, -9.81f, 0});
}

}  // namespace

namespace {

TEST(AnchoredStepBack, SwitchingBackHangsTheWalkerOnThePreviousAnchorGoingBack) {
  role_test::RoleScene s;
  Object* o = Place("Zipline", {0, 20, 0});
  auto* z = o->GetComponent<Karnwood::Map::Zipline>();
  GrabLimb hand;
  z->OnGrab(hand, nullptr);
  s.Step(1);
  z->SwitchToNextAnchor();
  ASSERT_EQ(z->currentWalkerConnection, 1);
  // Forward and down, with a speed of the square root of 10. Going back must turn this velocity
  // round without changing its length.
  z->ziplineWalker->set_velocity({3, -1, 0});
  z->SwitchToPreviousAnchor();
  EXPECT_EQ(z->currentWalkerConnection, 0);
  EXPECT_EQ(z->walker->connectedBody.get(), z->anchors[0].rb.get());
  EXPECT_NEAR((z->ziplineWalkerT->position() - z->anchors[0].t->position()).magnitude(), 0, 1e-4f);
  // The way back is taken from anchor 1, the one being left, and not from the anchor the walker
  // returns to.
  Vec3 back = z->anchors[1].nextAnchorRotation * Vec3::left();
  Vec3 v = z->ziplineWalker->velocity();
  EXPECT_NEAR(v.magnitude(), std::sqrt(10.0f), 1e-3f) << "the speed is kept";
  EXPECT_NEAR(Vec3::Dot(v.normalized(), back), 1, 1e-3f);
  // At index 0 the call must do nothing, or the index would drop to -1 and point outside the
  // anchors.
  z->SwitchToPreviousAnchor();
  EXPECT_EQ(z->currentWalkerConnection, 0) << "nothing before the first anchor";
}

}  // namespace
