/*
 * Compares rotations, parent and child poses and refused input with vectors worked out by hand.
 * Rotations are judged by their effect on vectors or by a quaternion dot product, since different
 * angles can describe the same turn.
 */
#include <gtest/gtest.h>

#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"

using namespace engine;

namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Transform, EulerOrderIsZThenXThenY) {
  // z first: (1,0,0) -> (0,1,0); then x 90: (0,1,0) -> (0,0,1); then y 90: (0,0,1) -> (1,0,0).
  Quat q = Quat::Euler(90, 90, 90);
  ExpectNear(q * Vec3(1, 0, 0), Vec3(1, 0, 0));
  struct Case { Vec3 e; };
  for (Vec3 e : {Vec3(10, 20, 30), Vec3(0, 180, 45), Vec3(350, 5, 270)}) {
    Vec3 back = Quat::Euler(e).eulerAngles();
    Quat q1 = Quat::Euler(e), q2 = Quat::Euler(back);
    // A quaternion and its negative are the same rotation, so the dot product of equal rotations
    // is near 1 or -1; hence fabs.
    EXPECT_GT(std::fabs(Quat::Dot(q1, q2)), 0.9999f) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Transform, TurnedAboutVerticalMirrorsX) {
  World world;
  Object* o = Object::Create("fig");
  o->transform()->set_eulerAngles({0, 180, 0});
  ExpectNear(o->transform()->TransformPoint({1, 2, 0}), {-1, 2, 0});
  // A turn about depth on a mirrored figure runs the other way on screen.
  Object* limb = Object::Create("limb", o->transform());
  limb->transform()->set_localEulerAngles({0, 0, 90});
  ExpectNear(limb->transform()->TransformDirection({1, 0, 0}), {0, 1, 0});
  ExpectNear(o->transform()->TransformDirection({0, 1, 0}), {0, 1, 0});
}

TEST(Transform, HierarchyKeepsWorldPoseOnReparent) {
  World world;
  Object* p = Object::Create("p");
  p->transform()->set_position({10, 0, 0});
  p->transform()->set_eulerAngles({0, 0, 90});
  p->transform()->set_localScale({2, 2, 2});
  Object* c = Object::Create("c");
  c->transform()->set_position({10, 2, 0});
  // SetParent keeps the world pose by default. From p, c lies at (0,2,0); undoing the 90 degree
  // turn gives (2,0,0), and dividing by the scale of 2 gives the local (1,0,0).
  c->transform()->SetParent(p->transform());
  ExpectNear(c->transform()->position(), {10, 2, 0});
  ExpectNear(c->transform()->localPosition(), {1, 0, 0});
  ExpectNear(p->transform()->InverseTransformPoint(p->transform()->TransformPoint({3, 4, 5})), {3, 4, 5});
  // With false the local values are kept instead, so (1,0,0) becomes the world position.
  c->transform()->SetParent(nullptr, false);
  ExpectNear(c->transform()->position(), {1, 0, 0});
}

TEST(Transform, RejectsNonFinitePositions) {
  World world;
  Object* o = Object::Create("o");
  o->transform()->set_position({1, 2, 3});
  // One bad coordinate refuses the whole vector, so y and z keep their old values too.
  o->transform()->set_position({NAN, 0, 0});
  ExpectNear(o->transform()->position(), {1, 2, 3});
}

}  // namespace
