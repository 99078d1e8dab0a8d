#pragma once
// What the trash-box levels share: the box turns on its own while the
// player lives, and grabbing it brings the camera onto it.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"

class TrashBoxHelper : public engine::Component {
 public:
  engine::Ref<engine::Transform> trashBox;
  engine::Ref<engine::Rigidbody> trashBoxRb;
  float controllTorque = 2;

  void Update() override;
  void OnGrabTrashBox();

  static void Describe(engine::Fields<TrashBoxHelper> f) {
    f("trashBox", &TrashBoxHelper::trashBox)("trashBoxRb", &TrashBoxHelper::trashBoxRb)(
        "controllTorque", &TrashBoxHelper::controllTorque);
  }
  static void Operations(engine::SceneOperations<TrashBoxHelper> o) {
    o("OnGrabTrashBox", &TrashBoxHelper::OnGrabTrashBox);
  }

 protected:
  // Extra push on the box this frame, the player living.
  virtual void Push(engine::Rigidbody*) {}
};
