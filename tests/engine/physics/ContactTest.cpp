/*
 * Runs small physics scenes and checks which contact events reach components, what data they carry
 * and where bodies come to rest. Recorder, added to an object, turns each callback into a short
 * string naming the other side, such as "enter Ground", so that tests can count events or compare
 * a whole sequence. Each test makes its World before its objects, then moves time on with Steps,
 * where 50 steps are one second.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Layers.h"
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

struct Recorder : Component {
  std::vector<std::string> events;
  // Kept as copies, so impulse and contact points can be checked after the callback has returned.
  std::vector<Collision> enters;
  void OnCollisionEnter(const Collision& c) override {
    events.push_back("enter " + c.gameObject->name);
    enters.push_back(c);
  }
  void OnCollisionStay(const Collision& c) override { events.push_back("stay " + c.gameObject->name); }
  void OnCollisionExit(const Collision& c) override { events.push_back("exit " + c.gameObject->name); }
  void OnTriggerEnter(Collider* c) override { events.push_back("tenter " + c->name()); }
  void OnTriggerStay(Collider* c) override { events.push_back("tstay " + c->name()); }
  void OnTriggerExit(Collider* c) override { events.push_back("texit " + c->name()); }
  // Compares whole strings, so counting "enter Mover" does not pick up the trigger event "tenter
  // Mover".
  int Count(const std::string& e) const { return static_cast<int>(std::count(events.begin(), events.end(), e)); }
};

}  // namespace

TEST(Contacts, DropGivesEnterStayExitWithTheImpactImpulse) {
  World world;
  Object* ground = Ground();
  auto* groundRec = ground->AddComponent<Recorder>();
  // Dropped from 1.25 m above touching: reaches about 4.95 m/s.
  Rigidbody* ball = Ball({0, 1.75f, 0}, 0.5f, 2);
  auto* rec = ball->gameObject()->AddComponent<Recorder>();
  // The fall of 1.25 m takes about 0.5 s, or 25 steps, which leaves over 30 steps for the stay
  // events.
  Steps(world, 60);
  ASSERT_FALSE(rec->events.empty());
  EXPECT_EQ(rec->events.front(), "enter Ground");
  EXPECT_EQ(rec->Count("enter Ground"), 1);
  EXPECT_GT(rec->Count("stay Ground"), 5);
  EXPECT_EQ(rec->Count("exit Ground"), 0);
  EXPECT_EQ(groundRec->Count("enter Ball"), 1);

  const Collision& hit = rec->enters.front();
  // Positive although the ball falls: the velocity is that of the ground as seen from the ball.
  float vImpact = hit.relativeVelocity.y;
  EXPECT_NEAR(vImpact, std::sqrt(2 * 9.81f * 1.25f), 0.25f);
  // The ground stops the ball: impulse on it is about m * v, upwards.
  EXPECT_NEAR(hit.impulse.y, 2 * vImpact, 0.15f * 2 * vImpact);
  ASSERT_GE(hit.contactCount(), 1);
  EXPECT_NEAR(hit.GetContact(0).normal.y, 1, 1e-3);
  EXPECT_NEAR(hit.GetContact(0).point.y, 0, 0.02f);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // Seen from the ground the normal points down into it.
  EXPECT_NEAR(groundRec->enters.front().GetContact(0).normal.y, -1, 1e-3);

  // Cleared so that the exact comparison below covers one step: the jump away must give the exit
  // and no further stay.
  rec->events.clear();
  ball->transform()->set_position({0, 5, 0});
  Steps(world, 1);
  EXPECT_EQ(rec->events, std::vector<std::string>{"exit Ground"});
}

TEST(Contacts, TriggerOnAFlatBoxSeesKinematicAndDynamicBodies) {
  World world;
  Object* gate = Object::Create("Gate");
  auto* box = gate->AddComponent<BoxCollider>();
  box->size = {2, 2, 0};  // flat
  box->isTrigger = true;
  auto* gateRec = gate->AddComponent<Recorder>();

  Rigidbody* mover = Box({-3, 0, 0}, {0.5f, 0.5f, 0.5f}, 1, "Mover");
  mover->isKinematic = true;
  auto* moverRec = mover->gameObject()->AddComponent<Recorder>();
  // Moves 0.1 a step from x = -3 to 3. The gate reaches from -1 to 1 and the mover is 0.5 wide, so
  // they overlap from -1.25 to 1.25, about 25 steps, well over the 10 stays asked for.
  for (int i = 0; i <= 60; ++i) {
    mover->MovePosition({-3 + 0.1f * i, 0, 0});
    Steps(world, 1);
  }
  EXPECT_EQ(gateRec->Count("tenter Mover"), 1);
  EXPECT_GT(gateRec->Count("tstay Mover"), 10);
  EXPECT_EQ(gateRec->Count("texit Mover"), 1);
  EXPECT_EQ(moverRec->Count("tenter Gate"), 1);
  EXPECT_EQ(moverRec->Count("texit Gate"), 1);
  EXPECT_EQ(gateRec->Count("enter Mover"), 0);

  // A body falls through it without being stopped.
  Rigidbody* faller = Ball({0, 3, 0}, 0.25f, 1, "Faller");
  // Free fall for 1.2 s covers about 7 m, from y = 3 to about -4; a body held up by the gate would
  // fail the last check.
  Steps(world, 60);
  EXPECT_EQ(gateRec->Count("tenter Faller"), 1);
  EXPECT_EQ(gateRec->Count("texit Faller"), 1);
  EXPECT_LT(faller->position().y, -3);
}

TEST(Contacts, IgnoredPairsPassThroughAndTheIgnoreUndoes) {
  World world;
  Object* ground = Ground();
  auto* groundCol = ground->GetComponent<BoxCollider>();
  Rigidbody* ball = Ball({0, 0.6f, 0});
  auto* ballCol = ball->GetComponent<SphereCollider>();
  Physics::IgnoreCollision(ballCol, groundCol);
  // Asked with the colliders swapped, since the order of the pair must not matter.
  EXPECT_TRUE(Physics::GetIgnoreCollision(groundCol, ballCol));
  // In 0.4 s the ball falls about 0.78 m, from 0.6 to below 0, where a ball resting on the ground
  // would stay at 0.5.
  Steps(world, 20);
  EXPECT_LT(ball->position().y, 0);

  Physics::IgnoreCollision(ballCol, groundCol, false);
  EXPECT_FALSE(Physics::GetIgnoreCollision(ballCol, groundCol));
  ball->transform()->set_position({0, 0.6f, 0});
  // Without this the ball would keep the speed of its fall, close to 4 m/s.
  ball->set_velocity({});
  Steps(world, 50);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
}

TEST(Contacts, LayerMatrixFiltersPairs) {
  World world;
  int ignoreLayer = Layers::NameToLayer("stickman-ignore");
  int stickman = Layers::NameToLayer("stickman");
  ASSERT_GE(ignoreLayer, 0);
  ASSERT_GE(stickman, 0);
  // The pair is already ignored before the test changes the matrix, so the first drop goes through
  // the floor.
  EXPECT_TRUE(Physics::GetIgnoreLayerCollision(ignoreLayer, stickman));
  Object* floor = Ground();
  floor->layer = stickman;
  Rigidbody* ball = Ball({0, 0.6f, 0});
  ball->gameObject()->layer = ignoreLayer;
  Steps(world, 20);
  EXPECT_LT(ball->position().y, 0);
  Physics::IgnoreLayerCollision(ignoreLayer, stickman, false);
  ball->transform()->set_position({0, 0.6f, 0});
  ball->set_velocity({});
  Steps(world, 50);
  EXPECT_NEAR(ball->position().y, 0.5f, 0.02f);
}

TEST(Contacts, CompoundChildColliderIsReportedAsItself) {
  World world;
  Ground();
  Rigidbody* body = Box({0, 2, 0}, {0.5f, 0.5f, 0.5f}, 1, "Body");
  Object* foot = Object::Create("Foot", body->transform());
  // The foot's lowest point is 1 + 0.25 below the body's centre, so the body comes to rest at y =
  // 1.25 and its own box never touches the ground.
  foot->transform()->set_localPosition({0, -1, 0});
  foot->AddComponent<SphereCollider>()->radius = 0.25f;
  auto* rec = Object::Find("Ground")->AddComponent<Recorder>();
  Steps(world, 60);
  ASSERT_FALSE(rec->enters.empty());
  EXPECT_EQ(rec->enters.front().collider->name(), "Foot");
  EXPECT_EQ(rec->enters.front().rigidbody, body);
  EXPECT_EQ(foot->GetComponent<SphereCollider>()->attachedRigidbody(), body);
  EXPECT_NEAR(body->position().y, 1.25f, 0.02f);
}

TEST(Contacts, ConvexMeshFromRuntimeVerticesRestsOnItsHull) {
  World world;
  Ground();
  Object* o = Object::Create("Wedge");
  o->transform()->set_position({0, 2, 0});
  auto* mesh = o->AddComponent<MeshCollider>();
  // A flat-bottomed wedge, 0.2 deep.
  mesh->SetMesh({{-1, 0, -0.1f}, {1, 0, -0.1f}, {0, 1, -0.1f}, {-1, 0, 0.1f}, {1, 0, 0.1f}, {0, 1, 0.1f}});
  auto* rb = o->AddComponent<Rigidbody>();
  Steps(world, 150);
  // The wedge's origin lies on its flat bottom, so resting on the ground means y = 0, and the top
  // edge the ray meets is 1 higher.
  EXPECT_NEAR(rb->position().y, 0, 0.02f);
  EXPECT_NEAR(rb->velocity().magnitude(), 0, 0.01f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, mesh);
  EXPECT_NEAR(hit.point.y, rb->position().y + 1, 0.02f);
}

TEST(Contacts, ListenersAddedOrRemovedLaterAreHeard) {
  World world;
  Ground();
  Rigidbody* ball = Ball({0, 0.5f, 0});
  Steps(world, 5);  // resting, nobody listening yet
  auto* rec = ball->gameObject()->AddComponent<Recorder>();
  Steps(world, 3);
  // The contact is older than the listener, yet the listener still gets one enter before its
  // stays.
  EXPECT_EQ(rec->Count("enter Ground"), 1);
  EXPECT_GE(rec->Count("stay Ground"), 1);
  // A listener on the collider's own child object counts too.
  Object* child = Object::Create("Foot", ball->transform());
  child->transform()->set_localPosition({0, 0, 0});
  child->AddComponent<SphereCollider>()->radius = 0.5f;
  auto* childRec = child->AddComponent<Recorder>();
  Steps(world, 3);
  EXPECT_GE(childRec->Count("stay Ground") + childRec->Count("enter Ground"), 1);
  // Removing one listener must not silence the other: the child's events have to keep growing
  // after rec is gone.
  Object::Destroy(rec);
  Steps(world, 1);
  size_t before = childRec->events.size();
  Steps(world, 3);
  EXPECT_GT(childRec->events.size(), before);
}

TEST(Contacts, SleepingBodiesKeepTheirTransformsAndFollowCode) {
  World world;
  Ground();
  Rigidbody* box = Box({0, 0.25f, 0}, {0.5f, 0.5f, 0.5f});
  Steps(world, 200);
  ASSERT_TRUE(box->IsSleeping());
  // The version changes when the transform is written, so an equal number after more steps shows
  // that a sleeping body leaves it alone.
  uint64_t version = box->transform()->version();
  Steps(world, 5);
  EXPECT_EQ(box->transform()->version(), version);  // nothing written back
  // Moved by code while asleep: the body follows and falls from there.
  box->transform()->set_position({3, 2, 0});
  // One step is enough to wake the box, take over the new place and begin the fall, so y is
  // already a little under 2.
  Steps(world, 1);
  EXPECT_FALSE(box->IsSleeping());
  EXPECT_NEAR(box->position().x, 3, 1e-4);
  EXPECT_LT(box->transform()->position().y, 2);
  EXPECT_NEAR(box->transform()->position().y, box->position().y, 1e-5);
}
