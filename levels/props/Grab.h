#pragma once
// A grab handle on a rod that hangs still until a hand takes it or the
// player touches it, and goes back to its place when a life is spent.
#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"
#include "levels/props/TransformState.h"

class OnInGameRestartEvent;
namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

class Grab : public engine::Component, public IGrabListener {
 public:
  engine::Ref<engine::Rigidbody> rodRb;
  engine::Ref<engine::Collider> rodCollider;
  // Kinematic until grabbed.
  bool waitForGrab = true;
  // A touch of the player lets it go too.
  bool waitForPlayerTouch = true;
  // Put back at an in-level restart.
  bool resetToStart = true;
  TransformState grabRodState;

  void Awake() override;
  void Start() override;

  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb& grabLimb) override;
  void OnPlayerTouch();
  void OnLevelRestart(const OnInGameRestartEvent& e);

  static void Describe(engine::Fields<Grab> f);
  static void Operations(engine::SceneOperations<Grab> o) { o("OnPlayerTouch", &Grab::OnPlayerTouch); }

 private:
  void SetRodDynamic();
};
