/*
 * Checks ray, sphere and overlap queries against boxes placed along the axes, then the line count
 * of the physics debug view. Expected results are mostly lists of object names, so a failure shows
 * both what was found and in which order. The query tests never step their world, so colliders
 * must be visible to queries as soon as they are created.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Layers.h"
#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {
// No Rigidbody is added, so a hit on this box reports a null rigidbody. The size stays at its
// default, which the expected distances take to be 1 on each side.
Collider* StaticBox(const char* name, const Vec3& at, bool trigger = false, int layer = 0) {
  Object* o = Object::Create(name);
  o->transform()->set_position(at);
  o->layer = layer;
  auto* b = o->AddComponent<BoxCollider>();
  b->isTrigger = trigger;
  return b;
}

std::vector<std::string> Names(const std::vector<RaycastHit>& hits) {
  std::vector<std::string> out;
  for (auto& h : hits) out.push_back(h.collider->name());
  return out;
}
}  // namespace

TEST(Queries, RaycastOrderMasksTriggersAndLength) {
  World world;
  int stickman = Layers::NameToLayer("stickman");
  // Creation order is C, A, T, S, D but the order along the ray is A, T, C, S, D, so the lists
  // match only if hits are sorted by distance.
  StaticBox("C", {6, 0, 0});
  StaticBox("A", {2, 0, 0});
  StaticBox("T", {4, 0, 0}, true);
  StaticBox("S", {8, 0, 0}, false, stickman);
  Rigidbody* body = Box({10, 0, 0}, {1, 1, 1}, 1, "D");
  body->useGravity = false;

  struct Case {
    const char* what;
    float length;
    int mask;
    QueryTriggerInteraction q;
    std::vector<std::string> expected;
  } cases[] = {
      {"all", Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::Collide, {"A", "T", "C", "S", "D"}},
      {"no triggers", Physics::Infinity, Physics::AllLayers, QueryTriggerInteraction::Ignore, {"A", "C", "S", "D"}},
      {"mask", Physics::Infinity, ~(1 << stickman), QueryTriggerInteraction::Ignore, {"A", "C", "D"}},
      {"short", 5, Physics::AllLayers, QueryTriggerInteraction::Collide, {"A", "T"}},
      {"too short", 1.4f, Physics::AllLayers, QueryTriggerInteraction::Collide, {}},
  };
  for (auto& c : cases) {
    // With length 5 the ray reaches A at 1.5 and T at 3.5 but not C at 5.5; with 1.4 it ends just
    // before A.
    auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, c.length, c.mask, c.q);
    EXPECT_EQ(Names(hits), c.expected) << c.what;
    RaycastHit first;
    ASSERT_EQ(Physics::Raycast({0, 0, 0}, {1, 0, 0}, first, c.length, c.mask, c.q), !hits.empty()) << c.what;
    if (!hits.empty()) {
      EXPECT_EQ(first.collider, hits.front().collider) << c.what;
      EXPECT_EQ(first.distance, hits.front().distance) << c.what;
      EXPECT_EQ(first.point.x, hits.front().point.x) << c.what;
      EXPECT_EQ(first.normal.x, hits.front().normal.x) << c.what;
    }
  }
  RaycastHit hit;
  // The direction has length 2, yet the distance must come out as 1.5 in world units and not as a
  // multiple of the direction.
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {2, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "A");
  EXPECT_NEAR(hit.distance, 1.5f, 1e-3);
  EXPECT_NEAR(hit.point.x, 1.5f, 1e-3);
  EXPECT_NEAR(hit.normal.x, -1, 1e-3);
  EXPECT_EQ(hit.rigidbody, nullptr);
  // From the far side the body comes first, with its rigidbody.
  ASSERT_TRUE(Physics::Raycast({20, 0, 0}, {-1, 0, 0}, hit));
  EXPECT_EQ(hit.rigidbody, body);
  EXPECT_NEAR(hit.distance, 9.5f, 1e-3);
  // Global switch for triggers.
  Physics::set_queriesHitTriggers(false);
  // Without a trigger argument the global switch decides: T at 3.5 is within reach but is left
  // out.
  EXPECT_EQ(Names(Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 5, Physics::AllLayers)), std::vector<std::string>{"A"});
  // A zero direction points nowhere and counts as a miss.
  EXPECT_FALSE(Physics::Raycast({0, 0, 0}, {0, 0, 0}));
}

TEST(Queries, SphereCastAndOverlapsInCreationOrder) {
  World world;
  StaticBox("B2", {3, 0, 0});
  StaticBox("B1", {-3, 0, 0});
  StaticBox("Trig", {0, 3, 0}, true);
  Collider* far = StaticBox("Far", {30, 0, 0});

  RaycastHit hit;
  ASSERT_TRUE(Physics::SphereCast({0, 0.9f, 0}, 0.5f, {1, 0, 0}, hit));
  EXPECT_EQ(hit.collider->name(), "B2");
  // It clips the box's top corner (2.5, 0.5): 0.4 below the centre line.
  EXPECT_NEAR(hit.distance, 2.5f - std::sqrt(0.25f - 0.16f), 0.03f);
  // This ray ends at y 1.9, short of Trig, whose lower face is at 2.5.
  EXPECT_FALSE(Physics::Raycast({0, 0.9f, 0}, {0, 1, 0}, 1.0f));

  auto names = [](const std::vector<Collider*>& cs) {
    std::vector<std::string> out;
    for (auto* c : cs) out.push_back(c->name());
    return out;
  };
  // All three boxes begin 2.5 from the origin, inside the radius of 3, so distance cannot order
  // them and creation order shows.
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3)), (std::vector<std::string>{"B2", "B1", "Trig"}));
  EXPECT_EQ(names(Physics::OverlapSphere({0, 0, 0}, 3, Physics::AllLayers, QueryTriggerInteraction::Ignore)),
            (std::vector<std::string>{"B2", "B1"}));
  // The sphere reaches down to y 0.4, below Far's top at 0.5; from y 2 it only gets down to 1.5.
  EXPECT_TRUE(Physics::CheckSphere({30, 0.9f, 0}, 0.5f));
  EXPECT_FALSE(Physics::CheckSphere({30, 2, 0}, 0.5f));
  // A thin box along x misses B1 and B2 until it is turned to lie along the diagonal... or along y.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {0.2f, 2.8f, 0.2f})), std::vector<std::string>{"Trig"});
  // The second argument holds half extents, so 2.8 reaches past the near faces at 2.5. The quarter
  // turn about z swaps that reach from y to x.
  EXPECT_EQ(names(Physics::OverlapBox({0, 0, 0}, {0.2f, 2.8f, 0.2f}, Quat::Euler(0, 0, 90))),
            (std::vector<std::string>{"B2", "B1"}));

  EXPECT_NEAR(far->ClosestPoint({0, 0, 0}).x, 29.5f, 1e-4);
  // A point already inside the collider comes back unchanged.
  EXPECT_EQ(far->ClosestPoint({30.1f, 0.2f, 0}), Vec3(30.1f, 0.2f, 0));
  Bounds b = far->bounds();
  EXPECT_NEAR(b.min().x, 29.5f, 0.05f);
  EXPECT_NEAR(b.max().y, 0.5f, 0.05f);
}

#include "engine/physics/PhysicsDebugView.h"
#include "engine/render/DebugDraw.h"

TEST(PhysicsDebugView, DrawsShapesJointsAndContactsOnlyWhenOn) {
  World world;
  Ground();
  // The ball just touches the ground, which gives the view a contact to draw besides the shapes
  // and the joint.
  Rigidbody* ball = Ball({0, 0.5f, 0});
  auto* h = ball->gameObject()->AddComponent<HingeJoint>();
  h->axis = {0, 0, 1};
  Steps(world, 3);
  EXPECT_EQ(PhysicsDebugView::lastLineCount(), 0);
  PhysicsDebugView::enabled = true;
  DebugDraw::SetEnabled(true);
  Steps(world, 1);
  EXPECT_GT(PhysicsDebugView::lastLineCount(), 10);
  EXPECT_GT(DebugDraw::shapeCount(), 10u);
  // Both switches are static and outlive this world, so they are turned off again for later tests.
  PhysicsDebugView::enabled = false;
  DebugDraw::SetEnabled(false);
  DebugDraw::Clear();
}
