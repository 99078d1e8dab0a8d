/*
 * Builds ground, balls and boxes in one call each and advances a world by a run of equal frames.
 * The builders take no world argument, so the tests declare their World before calling them. What
 * comes back can still be changed before the first step.
 */
#pragma once
// Small scene builders for the physics tests.
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {
using namespace engine;

inline Object* Ground(float topY = 0, float width = 40) {
  Object* g = Object::Create("Ground");
  // The box is 1 high and centred on its object, so lowering the centre by half puts the top face
  // at topY.
  g->transform()->set_position({0, topY - 0.5f, 0});
  g->AddComponent<BoxCollider>()->size = {width, 1, 2};
  return g;
}

inline Rigidbody* Ball(const Vec3& at, float radius = 0.5f, float mass = 1, const char* name = "Ball") {
  Object* o = Object::Create(name);
  o->transform()->set_position(at);
  o->AddComponent<SphereCollider>()->radius = radius;
  auto* rb = o->AddComponent<Rigidbody>();
  rb->mass = mass;
  rb->angularDrag = 0;
  return rb;
}

inline Rigidbody* Box(const Vec3& at, const Vec3& size, float mass = 1, const char* name = "Box") {
  Object* o = Object::Create(name);
  o->transform()->set_position(at);
  o->AddComponent<BoxCollider>()->size = size;
  auto* rb = o->AddComponent<Rigidbody>();
  rb->mass = mass;
  return rb;
}

inline void Steps(World& w, int n, float dt = 0.02f) {
  for (int i = 0; i < n; ++i) w.Frame(dt);
}

}  // namespace physics_test
