#pragma once
// A burn timer: fire zones light it every step they touch the object, so it
// burns while in the flames and a little after. Its three events are scene
// events, so a template can wire its own reaction; code listens too.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/SceneEvent.h"

namespace engine {
class Renderer;
}

class FlammableComponent : public engine::Component {
 public:
  // How long a fire zone's touch keeps it burning, seconds of game time.
  static constexpr float TouchDuration = 1.5f;

  float stopBurnTime = 0;
  engine::SceneEvent OnFireStart;
  engine::SceneEvent OnFireStop;
  engine::SceneEvent OnFireTick;

  bool isOnFire() const { return isOnFire_; }
  // Where flames sit: the object's position in the plane.
  engine::Vec2 firePoint() const;
  // The first renderer of the object or its children, or null.
  engine::Renderer* flameTargetRenderer() const;

  // Lights it, or keeps it lit, until duration seconds of game time from now
  // (set, not extended).
  void SetOnFire(float duration);
  void StartFire();
  void StopFire();

  void Update() override;

  static void Describe(engine::Fields<FlammableComponent> f) {
    f("stopBurnTime", &FlammableComponent::stopBurnTime)("OnFireStart", &FlammableComponent::OnFireStart)(
        "OnFireStop", &FlammableComponent::OnFireStop)("OnFireTick", &FlammableComponent::OnFireTick);
  }
  static void Operations(engine::SceneOperations<FlammableComponent> o) {
    o("SetOnFire", &FlammableComponent::SetOnFire)("StopFire", &FlammableComponent::StopFire);
  }

 private:
  bool isOnFire_ = false;
};
