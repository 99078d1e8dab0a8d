#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../RagdollScene.h"
#include "character/seams/IGrabListener.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SAnimationLimb.h"
#include "engine/anim/Animator.h"

using namespace ragdoll_test;
using engine::Vec3;

namespace {

class CountingGrabListener : public engine::Component, public IGrabListener {
 public:
  std::vector<std::string> grabs, ungrabs;
  engine::Rigidbody* lastBody = nullptr;
  void OnGrab(GrabLimb& g, engine::Rigidbody* rb) override {
    grabs.push_back(g.limbName);
    lastBody = rb;
  }
  void OnUngrab(GrabLimb& g) override { ungrabs.push_back(g.limbName); }
};

// A figure floating without gravity, its left arm held out forward so that
// only the right hand is at (0, 0.88) unless asked otherwise.
struct GrabScene : Scene {
  explicit GrabScene(bool leftArmOut = true) {
    engine::Physics::set_gravity({0, 0, 0});
    Spawn();
    anim->anim->set_enabled(false);
    anim->ikController->ActivateIK(false, SOrientation::none);
    if (leftArmOut) anim->animationLimbs[6]->GetTransform()->set_localRotation(engine::Quat::Euler(0, 0, 90));
    sc->InitializeWithSettings(Settings(StickmanOwnerType::AI));
    sc->physicsControllerSettings.useActiveAnimation = false;
    sc->physicsControllerSettings.useStabilization = false;
  }
  ~GrabScene() { engine::Physics::set_gravity({0, -9.81f, 0}); }
  Vec3 RightHand() const { return phys->grabLimbs[0].grabPoint->position(); }
  // Releases and stops the figure where it is, so the hands stay in reach.
  void ReleaseInPlace() {
    phys->Ungrab();
    phys->LimbsRbAction([](engine::Rigidbody* rb) {
      rb->set_velocity({});
      rb->set_angularVelocity({});
    });
  }
  // A static rod across the hand, with its listener on the rod or its holder.
  // Rods are trigger volumes unless `solid`, so that touching them does not
  // push the hand out of reach between grabs.
  engine::Object* Rod(const std::string& name, Vec3 at, CountingGrabListener** listener, bool onHolder = false,
                      bool solid = false) {
    engine::Object* holder = engine::Object::Create(name + "Holder");
    engine::Object* rod = StaticBox(name, at, {0.05f, 0.6f, 0.5f}, "grabable");
    rod->GetComponent<engine::BoxCollider>()->isTrigger = !solid;
    rod->transform()->SetParent(holder->transform());
    *listener = (onHolder ? holder : rod)->AddComponent<CountingGrabListener>();
    return rod;
  }
};

}  // namespace

TEST(Grab, HandGrabsAGrabableRodInReachWithANewHinge) {
  GrabScene s;
  CountingGrabListener* l = nullptr;
  engine::Object* rod = s.Rod("Rod", s.RightHand() + Vec3{0.1f, 0, 0}, &l, true, true);
  EXPECT_EQ(rod->GetComponent<engine::Rigidbody>(), nullptr);
  s.Step(1);
  GrabLimb& hand = s.phys->grabLimbs[0];
  ASSERT_EQ(hand.state, GrabLimbState::grab);
  ASSERT_NE(hand.connectionHJ.get(), nullptr);
  EXPECT_EQ(s.phys->grabLimbs[1].state, GrabLimbState::none);
  // A rod without any body gets a kinematic one to hold.
  auto* rb = rod->GetComponent<engine::Rigidbody>();
  ASSERT_NE(rb, nullptr);
  EXPECT_TRUE(rb->isKinematic);
  EXPECT_EQ(hand.connectionHJ->connectedBody.get(), rb);
  EXPECT_FALSE(hand.connectionHJ->autoConfigureConnectedAnchor);
  EXPECT_FALSE(hand.connectionHJ->enablePreprocessing);
  // Anchored on the rod's closest point to the hand, in the rod's frame.
  Vec3 anchorWorld = rod->transform()->TransformPoint(hand.connectionHJ->connectedAnchor);
  EXPECT_NEAR(anchorWorld.x, rod->transform()->position().x - 0.025f, 1e-3f);
  // The listener above the rod is told once, with the hand and the body.
  EXPECT_EQ(l->grabs, std::vector<std::string>{"rarm2"});
  EXPECT_EQ(l->lastBody, rb);
  EXPECT_TRUE(s.phys->isGrabbing());
  EXPECT_FALSE(s.phys->isGrounded());
  s.Step(20);
  EXPECT_EQ(l->grabs.size(), 1u) << "no repeated notifications while held";
  EXPECT_LT((s.RightHand() - anchorWorld).magnitude(), 0.05f) << "the hand is pulled onto the rod";
}

TEST(Grab, OutOfReachOrWrongLayerIsNotGrabbed) {
  GrabScene s;
  CountingGrabListener* l = nullptr;
  s.Rod("Far", s.RightHand() + Vec3{s.phys->grabSettings.grabRadius + 0.1f, 0, 0}, &l);
  StaticBox("Plain", s.RightHand() + Vec3{0, -0.1f, 0}, {0.3f, 0.05f, 0.5f}, "Default");
  s.Step(3);
  EXPECT_FALSE(s.phys->isGrabbing());
  EXPECT_TRUE(l->grabs.empty());
}

TEST(Grab, NotificationsArePerHandForOneAndTwoHands) {
  for (bool twoHands : {false, true}) {
    GrabScene s(!twoHands);
    CountingGrabListener* l = nullptr;
    s.Rod("Rod", s.RightHand(), &l);
    s.Step(2);
    size_t hands = twoHands ? 2 : 1;
    ASSERT_EQ(l->grabs.size(), hands) << "two hands " << twoHands;
    s.ReleaseInPlace();
    EXPECT_EQ(l->ungrabs.size(), hands);
    EXPECT_FALSE(s.phys->isGrabbing());
    for (auto& h : s.phys->grabLimbs) EXPECT_EQ(h.connectionHJ.get(), nullptr);
    // A second release tells nobody.
    s.phys->Ungrab();
    EXPECT_EQ(l->ungrabs.size(), hands);
    // Clearing a fresh grab tells the listener too.
    s.Step(int(0.8f / 0.02f) + 2);
    ASSERT_EQ(l->grabs.size(), 2 * hands);
    s.phys->ClearGrab();
    EXPECT_EQ(l->ungrabs.size(), 2 * hands);
  }
}

TEST(Grab, RegrabWaitsForTheDelayOnTheSameTreeButNotOnAnother) {
  GrabScene s;
  CountingGrabListener* a = nullptr;
  s.Rod("A", s.RightHand(), &a);
  s.Step(1);
  ASSERT_EQ(a->grabs.size(), 1u);
  s.ReleaseInPlace();
  float releasedAt = engine::Time::time();
  // Still within reach: no grab within the delay.
  int steps = 0;
  while (engine::Time::time() <= releasedAt + 0.7f) {
    s.Step(1);
    ++steps;
  }
  EXPECT_EQ(a->grabs.size(), 1u) << "re-grabbed after " << steps << " steps";
  s.Step(5);
  EXPECT_EQ(a->grabs.size(), 2u) << "after the delay the hand grabs again";

  // A different object is taken at once.
  s.ReleaseInPlace();
  CountingGrabListener* b = nullptr;
  a->transform()->set_position({5, 5, 0});
  s.Rod("B", s.RightHand() + Vec3{0.03f, 0, 0}, &b);
  engine::Physics::SyncTransforms();
  s.Step(2);
  EXPECT_EQ(b->grabs.size(), 1u);
}

TEST(Grab, WithinTheDelayAHandWithNoEarlierObjectDoesNotGrab) {
  GrabScene s;
  GrabLimb& hand = s.phys->grabLimbs[0];
  hand.lastGrabTime = 0.5f;  // lost a grab just now, but of nothing known
  hand.lastGrabObject.reset();
  CountingGrabListener* l = nullptr;
  s.Rod("Rod", s.RightHand(), &l);
  Vec3 start = s.RightHand();
  s.Step(10);
  EXPECT_TRUE(l->grabs.empty());
  EXPECT_LT((s.RightHand() - start).magnitude(), 0.05f) << "hand stays in reach";
  s.Step(60);
  EXPECT_EQ(l->grabs.size(), 1u);
}

TEST(Grab, BrokenJointReportsUngrabOnTheNextStep) {
  GrabScene s;
  CountingGrabListener* l = nullptr;
  s.Rod("Rod", s.RightHand() + Vec3{0.02f, 0, 0}, &l, false, true);
  s.Step(1);
  GrabLimb& hand = s.phys->grabLimbs[0];
  ASSERT_EQ(hand.state, GrabLimbState::grab);
  hand.connectionHJ->breakForce = 5;
  s.phys->grabLimbs[0].limb->AddForce({0, -3000, 0});
  s.Step(1);  // the joint breaks in this step
  s.Step(1);  // and the hand notices in the next
  EXPECT_EQ(hand.state, GrabLimbState::none);
  EXPECT_EQ(l->ungrabs, std::vector<std::string>{"rarm2"});
}

TEST(Grab, DestroyedGrabbedObjectIsReleasedWithoutNotice) {
  GrabScene s;
  CountingGrabListener* l = nullptr;
  engine::Object* rod = s.Rod("Rod", s.RightHand(), &l);
  s.Step(1);
  ASSERT_TRUE(s.phys->isGrabbing());
  engine::Object::Destroy(rod->transform()->parent()->gameObject());
  s.Step(2);
  EXPECT_FALSE(s.phys->isGrabbing());
  s.phys->Ungrab();
  s.phys->ClearGrab();
}
