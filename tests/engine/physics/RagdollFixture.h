#pragma once
// A 14-limb stickman ragdoll of capsules hinged to their parents, for tests
// and benchmarks: masses and hinge limits are the game's limb table.
#include <array>
#include <string>

#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace physics_test {

struct LimbSpec {
  const char* name;
  int parent;  // -1 for the root
  float mass;
  float hingeMin, hingeMax;
  float x0, y0, x1, y1;  // segment from the joint end to the free end, standing pose
};

inline const std::array<LimbSpec, 14>& Limbs() {
  static const std::array<LimbSpec, 14> limbs{{
      {"spine0", -1, 1.1174f, 0, 0, 0, 0.9f, 0, 1.1f},
      {"spine1", 0, 1.6327f, -30, 15, 0, 1.1f, 0, 1.35f},
      {"spine2", 1, 1.5956f, -30, 15, 0, 1.35f, 0, 1.6f},
      {"head", 2, 0.694f, -50, 20, 0, 1.6f, 0, 1.9f},
      {"rarm1", 2, 0.2707f, -179, 145, 0, 1.55f, 0.05f, 1.25f},
      {"rarm2", 4, 0.19f, 0, 145, 0.05f, 1.25f, 0.1f, 0.95f},
      {"larm1", 2, 0.2707f, -179, 145, 0, 1.55f, -0.05f, 1.25f},
      {"larm2", 6, 0.19f, 0, 145, -0.05f, 1.25f, -0.1f, 0.95f},
      {"rleg1", 0, 1.4165f, -20, 140, 0, 0.9f, 0.05f, 0.5f},
      {"rleg2", 8, 0.433f, -150, 5, 0.05f, 0.5f, 0.05f, 0.12f},
      {"rleg3", 9, 0.7f, -110, -70, 0.05f, 0.12f, 0.25f, 0.12f},
      {"lleg1", 0, 1.4165f, -20, 140, 0, 0.9f, -0.05f, 0.5f},
      {"lleg2", 11, 0.433f, -150, 5, -0.05f, 0.5f, -0.05f, 0.12f},
      {"lleg3", 12, 0.7f, -110, -70, -0.05f, 0.12f, 0.15f, 0.12f},
  }};
  return limbs;
}

constexpr float kLimbRadius = 0.06f;

// Segment centre, length and angle (degrees about z, from +y).
inline void LimbPose(const LimbSpec& l, float& cx, float& cy, float& len, float& deg) {
  float dx = l.x1 - l.x0, dy = l.y1 - l.y0;
  cx = (l.x0 + l.x1) * 0.5f;
  cy = (l.y0 + l.y1) * 0.5f;
  len = std::sqrt(dx * dx + dy * dy);
  deg = std::atan2(-dx, dy) * engine::kRad2Deg;
}

struct Ragdoll {
  std::array<engine::Rigidbody*, 14> bodies{};
  std::array<engine::HingeJoint*, 14> joints{};
};

inline Ragdoll MakeRagdoll(const engine::Vec3& at, float liftDegrees = 0) {
  using namespace engine;
  Ragdoll r;
  Object* root = Object::Create("Stickman");
  root->transform()->set_position(at);
  root->transform()->set_rotation(Quat::Euler(0, 0, liftDegrees));
  for (size_t i = 0; i < 14; ++i) {
    const LimbSpec& l = Limbs()[i];
    float cx, cy, len, deg;
    LimbPose(l, cx, cy, len, deg);
    Object* o = Object::Create(l.name, root->transform());
    // Limbs of one figure pass through each other, as a dead figure's do.
    o->layer = Layers::NameToLayer("stickman-ignore");
    o->transform()->set_localPosition({cx, cy, 0});
    o->transform()->set_localRotation(Quat::Euler(0, 0, deg));
    auto* cap = o->AddComponent<CapsuleCollider>();
    cap->radius = kLimbRadius;
    cap->height = len + 2 * kLimbRadius;
    auto* rb = o->AddComponent<Rigidbody>();
    rb->mass = l.mass;
    rb->angularDrag = 0.05f;
    r.bodies[i] = rb;
    if (l.parent >= 0) {
      auto* h = o->AddComponent<HingeJoint>();
      h->connectedBody = r.bodies[static_cast<size_t>(l.parent)];
      h->axis = {0, 0, 1};
      h->anchor = {0, -len * 0.5f, 0};
      h->useLimits = true;
      h->limits.min = l.hingeMin;
      h->limits.max = l.hingeMax;
      r.joints[i] = h;
    }
  }
  return r;
}

}  // namespace physics_test
