/*
 * Holds the razors' settings and an on/off switch that the physics step reads; starting or
 * stopping only flips the flag.
 */
#pragma once
// Razors turned about z at rotationSpeed degrees a second while in use.
#include <vector>

#include "engine/Component.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"


class RotatingBlade : public engine::Component {
 public:
  // Read once in Awake, so a collider added later still collides with the others.
  std::vector<engine::Ref<engine::Collider>> razorsColliders;
  // Independent of the collider list: the two need not match in length or order, and empty entries
  // are skipped.
  std::vector<engine::Ref<engine::Rigidbody>> razorsRb;
  // A negative value turns the razors the other way.
  float rotationSpeed = 90;
  bool isUsed = false;

  void Awake() override;
  void FixedUpdate() override;
  void StartUse() { isUsed = true; }
  void StopUse() { isUsed = false; }
  bool IsUsed() const { return isUsed; }

  static void Describe(engine::Fields<RotatingBlade> f) {
    f("razorsColliders", &RotatingBlade::razorsColliders)("razorsRb", &RotatingBlade::razorsRb)(
        "rotationSpeed", &RotatingBlade::rotationSpeed)("isUsed", &RotatingBlade::isUsed);
  }
  static void Operations(engine::SceneOperations<RotatingBlade> o) {
    o("StartUse", &RotatingBlade::StartUse)("StopUse", &RotatingBlade::StopUse);
  }
};
