// The prop templates as a level places them.
#include <gtest/gtest.h>

#include <string>

#include "character/RoleScene.h"
#include "engine/Resources.h"
#include "levels/props/Beam.h"
#include "levels/props/Grab.h"
#include "levels/props/GrabRod.h"
#include "levels/props/MovingPlatform.h"
#include "levels/props/Piston.h"
#include "levels/props/PullUpBar.h"
#include "levels/props/Ressort.h"
#include "levels/props/RessortPlatform.h"
#include "levels/props/Rope.h"
#include "levels/props/RotatingBlade.h"
#include "levels/props/RunJumpDirectionArrow.h"
#include "levels/props/SpeedUp.h"
#include "levels/props/Swings.h"
#include "levels/wiring/ColliderEventSender.h"

namespace {

using engine::Object;
using engine::Vec3;

Object* Place(const char* name, Vec3 at) {
  return Object::Instantiate(engine::Resources::LoadTemplate(std::string("LevelObjects/") + name), at,
                             engine::Quat::identity());
}

// A player-layer crate dropped from `above`.
engine::Rigidbody* Drop(Vec3 above, float mass = 20) {
  Object* o = Object::Create("Crate");
  o->layer = engine::Layers::NameToLayer("stickman");
  o->transform()->set_position(above);
  o->AddComponent<engine::BoxCollider>()->size = {0.4f, 0.4f, 0.4f};
  auto* rb = o->AddComponent<engine::Rigidbody>();
  rb->mass = mass;
  return rb;
}

// The props stand 8 apart along x so that neighbours do not touch. Nothing is wired by hand here:
// a reference that a template fails to resolve shows up only as a line in the scene's log.
TEST(PropTemplates, EachLoadsWithItsReferences) {
  role_test::RoleScene s;
  const char* names[] = {"Grab", "Rope", "Swings", "PullUpBar", "Beam", "MovingPlatform", "Piston",
                         "RotatingBlade", "SpeedUp", "Ressort", "RunJumpDirectionArrow"};
  float x = 0;
  for (const char* n : names) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(Place(n, {x, 0, 0}));
    x += 8;
  }
  // The log is read after two steps, so that messages from the props' start-up are in it as well
  // as those from loading.
  s.Step(2);
  EXPECT_FALSE(s.log.Contains("unresolved")) << "references inside the templates";
  EXPECT_FALSE(s.log.Contains("missing"));
  EXPECT_FALSE(s.log.Contains("skipped"));
  EXPECT_FALSE(s.log.Contains("not found"));
}

// The last check compares pointers: the rod's relay must refer to the Grab on this placed object,
// the same instance GetComponent returns, not merely to some Grab.
TEST(PropTemplates, TheGrabRodHangsKinematicUnderItsPin) {
  role_test::RoleScene s;
  Object* g = Place("Grab", {0, 5, 0});
  s.Step(2);
  auto* grab = g->GetComponent<Grab>();
  ASSERT_TRUE(grab->rodRb && grab->rodCollider);
  EXPECT_TRUE(grab->rodRb->isKinematic);
  EXPECT_EQ(grab->rodRb->GetComponent<GrabRod>()->grab.get(), grab);
}

// Piece i of five weighs 1 + i/5, so the last one comes to 1.8 and not 2.
TEST(PropTemplates, RopeLinksWeighMoreDownTheRopeAndFallFreeOnceGrabbed) {
  role_test::RoleScene s;
  Object* r = Place("Rope", {0, 10, 0});
  s.Step(2);
  auto* rope = r->GetComponent<Rope>();
  ASSERT_EQ(rope->ropePieces.size(), 5u);
  EXPECT_FLOAT_EQ(rope->ropePieces[0]->mass, 1);
  EXPECT_NEAR(rope->ropePieces[4]->mass, 1.8f, 1e-5f);
  rope->ActivateRope();
  rope->ropePieces[4]->transform();
  s.Step(1);
  rope->ropePieces[4]->set_velocity({4, 0, 0});
  // 25 steps of 0.02 s give half a second of swing. The first check needs sideways travel, the
  // second a piece that is still tied to the rope's origin.
  s.Step(25);
  const Vec3 end = rope->ropePieces[4]->position();
  EXPECT_GT(end.x, 0.3f) << "swung out";
  EXPECT_LT((end - Vec3{0, 10, 0}).magnitude(), 2.6f) << "still hangs from its fixing point";
}

// No step is run before the checks, so the sizes must hold as soon as the template is
// instantiated. The grab zone's centre at 3.3 lies just under the top of a post 3.4 high, and the
// child named Bar has to sit at that same height.
TEST(PropTemplates, ThePullUpBarsGrabZoneSitsOnTopOfItsPost) {
  role_test::RoleScene s;
  Object* b = Place("PullUpBar", {0, 0, 0});
  auto* bar = b->GetComponent<PullUpBar>();
  ASSERT_TRUE(bar->grabCollider && bar->spriteRend);
  EXPECT_NEAR(bar->grabCollider->center.y, 0.2f + 3.1f, 1e-4f);
  EXPECT_NEAR(bar->spriteRend->size.y, 3.4f, 1e-4f);
  EXPECT_TRUE(bar->grabCollider->isTrigger);
  EXPECT_NEAR(b->transform()->Find("Bar")->localPosition().y, bar->grabCollider->center.y, 1e-4f);
}

// The sprite is 0.3 high and a flange 0.06, so a flange's centre lies at 0.15 - 0.03 = 0.12 above
// or below the middle. The middle collider spans the full height.
TEST(PropTemplates, TheBeamsEdgesAreItsFlanges) {
  role_test::RoleScene s;
  Object* b = Place("Beam", {0, 0, 0});
  auto* beam = b->GetComponent<Beam>();
  EXPECT_NEAR(beam->topCollider->size.y, 0.06f, 1e-5f);
  EXPECT_NEAR(beam->topCollider->center.y, 0.12f, 1e-5f);
  EXPECT_NEAR(beam->bottomCollider->center.y, -0.12f, 1e-5f);
  EXPECT_NEAR(beam->middleCollider->size.y, 0.3f, 1e-5f);
}

TEST(PropTemplates, APlayerLandingOnThePistonHeadSendsItUp) {
  role_test::RoleScene s;
  Object* p = Place("Piston", {0, 0, 0});
  auto* piston = p->GetComponent<Piston>();
  // Lets the head settle on its joint first, since the later heights are measured against this
  // rest position.
  s.Step(5);
  const float rest = piston->pistonHead->position().y;
  EXPECT_EQ(piston->pistonJoint->targetPosition.y, 0);
  engine::Rigidbody* crate = Drop({0, 1.5f, 0}, 5);
  s.Step(70);
  EXPECT_EQ(piston->pistonJoint->targetPosition.y, 3) << "the head's contact sender set it off";
  EXPECT_GT(piston->pistonHead->position().y, rest + 2);
  Object::Destroy(crate->gameObject());  // landing again would set it off again
  // The return is timed from the hit, which fell somewhere in the 70 steps before, so these 3 s
  // cover both the rest of the wait and the head's way down.
  s.Step(150);
  EXPECT_LT(piston->pistonHead->position().y, rest + 1) << "back by itself";
}

TEST(PropTemplates, ThePlatformGoesOutAndBack) {
  role_test::RoleScene s;
  Object* o = Place("MovingPlatform", {0, 0, 0});
  // The trip takes 100 steps of 0.02 s and the pause 50, so step 105 falls inside the pause at the
  // far end. The return ends at step 250, and the second check at step 260 again finds the
  // platform standing.
  s.Step(105);  // 4 m at 2 m/s
  EXPECT_NEAR(o->GetComponent<engine::Rigidbody>()->position().x, 4, 0.05f);
  s.Step(155);  // a second's pause, then back
  EXPECT_NEAR(o->GetComponent<engine::Rigidbody>()->position().x, 0, 0.05f);
}

TEST(PropTemplates, TheSpringThrowsWhatLandsOnIt) {
  role_test::RoleScene s;
  Object* r = Place("Ressort", {0, 0, 0});
  auto* spring = r->GetComponent<Ressort>();
  s.Step(5);
  engine::Rigidbody* crate = Drop({-0.3f, 0.5f, 0}, 2);
  // Long enough for the crate to fall and touch, but short of the spring's launch delay, so
  // activated is already set while the throw is still to come.
  s.Step(20);
  EXPECT_TRUE(spring->activated);
  // The highest point is kept over the whole flight, because the crate may be falling again by the
  // last step.
  float top = crate->position().y;
  for (int i = 0; i < 80; ++i) {
    s.Step(1);
    top = std::max(top, crate->position().y);
  }
  EXPECT_GT(top, 1.5f) << "thrown up";
  s.Step(150);
  EXPECT_FALSE(spring->activated);
}

TEST(PropTemplates, TheBoosterCarriesAFigureAlong) {
  role_test::RoleScene s;
  Place("SpeedUp", {0, 10, 0});
  engine::Rigidbody* crate = Drop({-1.5f, 10, 0}, 1);
  // Without gravity the crate stays at the zone's height, and its speed along x can come only from
  // the booster. Reaching 5 within 0.4 s takes an acceleration of at least 12.5.
  crate->useGravity = false;
  s.Step(20);
  EXPECT_GT(crate->velocity().x, 5);
}

}  // namespace
