#pragma once
// A camera zone: the player's torso entering it starts its temporary view,
// leaving ends it. Ignored just after the level loads and just after an
// in-level restart, while the player is put back.
#include "core/camera/CameraFollow.h"
#include "engine/Component.h"
#include "engine/Reflect.h"

class CameraTrigger : public engine::Component {
 public:
  static constexpr float QuietTime = 0.5f;
  TempFollowSettings view;

  void Awake() override;
  void OnTriggerEnter(engine::Collider* other) override;
  void OnTriggerExit(engine::Collider* other) override;
  // The collider is the player's ragdoll limb "spine0", and the zone listens now.
  bool Counts(engine::Collider* other) const;

  static void Describe(engine::Fields<CameraTrigger> f) { f("view", &CameraTrigger::view); }

 private:
  float loadedAt_ = 0;  // real seconds
};
