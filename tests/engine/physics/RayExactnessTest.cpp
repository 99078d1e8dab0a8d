/*
 * Fires rays at boxes, capsules, spheres and a hull, many of them starting on the surface or a
 * hair outside it, and compares distance, point and normal with values worked out from the
 * geometry. Each surface case goes through CheckApproach, which ends by having ExpectSameHit
 * compare the single-hit query with the front of the full list. The remaining tests cover rays
 * that must miss and shapes met at equal distance. No world here is stepped, so the queries work
 * on freshly placed objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "PhysicsTestSupport.h"

using namespace physics_test;

namespace {

// Floats are compared exactly, because both queries must arrive at the same numbers and not just
// at close ones. A miss is a valid outcome too, as long as both queries miss.
void ExpectSameHit(const Vec3& from, const Vec3& dir, float length, const char* what) {
  RaycastHit one;
  bool got = Physics::Raycast(from, dir, one, length, Physics::AllLayers, QueryTriggerInteraction::Collide);
  auto all = Physics::RaycastAll(from, dir, length, Physics::AllLayers, QueryTriggerInteraction::Collide);
  ASSERT_EQ(got, !all.empty()) << what;
  if (!got) return;
  EXPECT_EQ(one.collider, all.front().collider) << what;
  EXPECT_EQ(one.distance, all.front().distance) << what;
  EXPECT_EQ(one.point.x, all.front().point.x) << what;
  EXPECT_EQ(one.point.y, all.front().point.y) << what;
  EXPECT_EQ(one.normal.x, all.front().normal.x) << what;
  EXPECT_EQ(one.normal.y, all.front().normal.y) << what;
  EXPECT_EQ(one.rigidbody, all.front().rigidbody) << what;
}

// A collider on a fresh object, static or on a resting kinematic body.
Object* Place(const Vec3& at, float turnDeg, bool onBody) {
  Object* o = Object::Create("Target");
  o->transform()->set_position(at);
  o->transform()->set_rotation(Quat::Euler(0, 0, turnDeg));
  if (onBody) {
    auto* rb = o->AddComponent<Rigidbody>();
    rb->isKinematic = true;
    rb->useGravity = false;
  }
  // The caller adds the collider, so any shape can be given the same pose.
  return o;
}

// A point on a shape with its outward unit normal, both in world space.
struct Surface {
  Vec3 point, normal;
};

// Casts at `s` from `gap` back along a ray `incidence` degrees off the normal.
void CheckApproach(const Surface& s, float incidence, float gap, float length, const std::string& what) {
  // The reversed normal points straight in and is then turned about z. It stays a unit vector, so
  // stepping back by gap along it makes gap the expected distance at any incidence.
  Vec3 in = Quat::AngleAxis(incidence, {0, 0, 1}) * (s.normal * -1.0f);
  Vec3 from = s.point - in * gap;
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast(from, in, hit, length, Physics::AllLayers)) << what;
  // Float spacing grows with the coordinates, so the tolerance does too: 2e-5 up to magnitude 1,
  // and about 6.3e-5 for a point near (3, -1).
  float tol = 2e-5f * std::max(1.0f, s.point.magnitude());
  EXPECT_NEAR(hit.distance, gap, tol) << what;
  EXPECT_NEAR(hit.point.x, s.point.x, tol) << what;
  EXPECT_NEAR(hit.point.y, s.point.y, tol) << what;
  EXPECT_NEAR(hit.normal.x, s.normal.x, 1e-4f) << what;
  EXPECT_NEAR(hit.normal.y, s.normal.y, 1e-4f) << what;
  ExpectSameHit(from, in, length, what.c_str());
}

// A gap of 0 starts the ray on the surface itself, which must still count as a hit at distance 0.
const float kGaps[] = {0, 0.001f, 0.005f, 0.01f, 0.02f};
const float kIncidences[] = {0, 30, 60, -60};

}  // namespace

TEST(RayExactness, BoxesOfAnySizeAndTurnFromOnOrJustOutside) {
  for (float size : {0.05f, 0.3f, 2.0f, 40.0f}) {
    for (float turn : {0.0f, 37.0f}) {
      for (bool onBody : {false, true}) {
        // A new world for each combination leaves one target in the scene, so no earlier shape can
        // be hit instead.
        World world;
        Vec3 centre{3, -1, 0};
        Object* o = Place(centre, turn, onBody);
        o->AddComponent<BoxCollider>()->size = {size, size * 0.5f, 1};
        // The box is half as high as it is wide, so the +x face lies size / 2 from the centre and
        // the +y face size / 4: 0.15 and 0.075 for size 0.3.
        Quat r = Quat::Euler(0, 0, turn);
        // The +x face and the +y face, each at its middle.
        Surface faces[] = {{centre + r * Vec3{size / 2, 0, 0}, r * Vec3{1, 0, 0}},
                           {centre + r * Vec3{0, size / 4, 0}, r * Vec3{0, 1, 0}}};
        for (auto& f : faces)
          for (float inc : kIncidences)
            for (float gap : kGaps)
              CheckApproach(f, inc, gap, 100,
                            "box " + std::to_string(size) + " turn " + std::to_string(turn) + " body " +
                                std::to_string(onBody) + " incidence " + std::to_string(inc) + " gap " +
                                std::to_string(gap));
      }
    }
  }
}

TEST(RayExactness, CapsulesAndSpheresSidesAndCaps) {
  for (float radius : {0.05f, 0.2f, 1.5f}) {
    for (float turn : {0.0f, 52.0f}) {
      for (bool onBody : {false, true}) {
        World world;
        Vec3 centre{-2, 4, 0};
        Object* o = Place(centre, turn, onBody);
        auto* cap = o->AddComponent<CapsuleCollider>();
        cap->radius = radius;
        cap->height = radius * 6;
        Quat r = Quat::Euler(0, 0, turn);
        // The height of 6 radii less one radius for each cap leaves a core of 4, so half of it is
        // 2 radii.
        float hh = radius * 2;  // core half-length
        // One test point lies on the straight side, halfway up the core; the other lies on the
        // round cap, 40 degrees off the capsule's axis.
        Vec3 capNormal = Quat::AngleAxis(40, {0, 0, 1}) * Vec3{0, 1, 0};
        Surface parts[] = {{centre + r * Vec3{radius, 0.5f * hh, 0}, r * Vec3{1, 0, 0}},
                           {centre + r * (Vec3{0, hh, 0} + capNormal * radius), r * capNormal}};
        for (auto& p : parts)
          for (float inc : kIncidences)
            for (float gap : kGaps)
              CheckApproach(p, inc, gap, 100,
                            "capsule " + std::to_string(radius) + " turn " + std::to_string(turn) +
                                " incidence " + std::to_string(inc) + " gap " + std::to_string(gap));
      }
    }
  }
  World world;
  Object* ball = Place({1, 1, 0}, 0, false);
  ball->AddComponent<SphereCollider>()->radius = 0.7f;
  // On a sphere the normal is the direction from the centre, so one vector gives both the surface
  // point and the expected normal.
  Vec3 n = Quat::AngleAxis(-25, {0, 0, 1}) * Vec3{1, 0, 0};
  for (float inc : kIncidences)
    for (float gap : kGaps) CheckApproach({Vec3{1, 1, 0} + n * 0.7f, n}, inc, gap, 40, "sphere");
}

TEST(RayExactness, StartsInsideOrPointingAwayMiss) {
  World world;
  Place({0, 0, 0}, 20, false)->AddComponent<BoxCollider>()->size = {1, 1, 1};
  Place({5, 0, 0}, 0, true)->AddComponent<CapsuleCollider>()->radius = 0.3f;
  Place({10, 0, 0}, 0, false)->AddComponent<SphereCollider>()->radius = 0.5f;
  struct Case {
    const char* what;
    Vec3 from, dir;
  } cases[] = {
      {"inside box", {0.1f, 0, 0}, {0, 1, 0}},
      {"inside capsule", {5, 0.5f, 0}, {1, 0, 0}},
      {"inside sphere", {10.2f, 0, 0}, {-1, 0, 0}},
      {"off the box face outwards", {0, 0, 0.5f}, {0, 0, 1}},
      {"off the sphere outwards", {10.5f, 0, 0}, {1, 0, 0}},
      {"past the capsule", {5.4f, 0, 0}, {1, 0, 0}},
  };
  for (auto& c : cases) {
    RaycastHit hit;
    // Length 3 keeps the neighbours out of reach: from x 5.4 the ray ends at 8.4, before the
    // sphere begins at 9.5.
    EXPECT_FALSE(Physics::Raycast(c.from, c.dir, hit, 3, Physics::AllLayers)) << c.what;
    EXPECT_TRUE(Physics::RaycastAll(c.from, c.dir, 3, Physics::AllLayers).empty()) << c.what;
  }
  // From inside the box the ray still meets what lies beyond it.
  auto hits = Physics::RaycastAll({0, 0, 0}, {1, 0, 0}, 20, Physics::AllLayers);
  ASSERT_EQ(hits.size(), 2u);
  // The box around the start gives no hit. The capsule begins at 5 - 0.3 = 4.7 and the sphere at
  // 10 - 0.5 = 9.5.
  EXPECT_NEAR(hits[0].distance, 4.7f, 1e-5f);
  EXPECT_NEAR(hits[1].distance, 9.5f, 1e-5f);
  ExpectSameHit({0, 0, 0}, {1, 0, 0}, 20, "from inside");
}

TEST(RayExactness, ClosestHitMatchesTheSortedListOnTiesAndHulls) {
  World world;
  // Two boxes sharing the entry plane: creation order settles the tie.
  Place({2, 0, 0}, 0, false)->AddComponent<BoxCollider>();
  // Raised by 0.2 but at the same x, so both entry faces are at 1.5. Only this box has a body,
  // which lets the rigidbody check below tell the two apart.
  Place({2, 0.2f, 0}, 0, true)->AddComponent<BoxCollider>();
  Object* hull = Object::Create("Hull");
  hull->transform()->set_position({-3, 0, 0});
  hull->AddComponent<MeshCollider>()->vertices = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0, 0.5f, -0.5f},
                                                  {0, 0, 0.5f}};
  // The tilted ray still meets both boxes at x 1.5, while the upward one meets nothing and checks
  // that both queries agree on a miss.
  for (Vec3 dir : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{1, 0.05f, 0}, Vec3{0, 1, 0}}) ExpectSameHit({0, 0, 0}, dir, 30, "ties");
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, hit, 30, Physics::AllLayers));
  EXPECT_EQ(hit.rigidbody, nullptr);  // the static box was made first
  ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {-1, 0, 0}, hit, 30, Physics::AllLayers));
  EXPECT_EQ(hit.collider->name(), "Hull");
}
