/*
 * Runs a deadline-based burn: SetOnFire moves the deadline and raises the start event only when
 * unlit, and Update then raises a tick each frame until the deadline passes and StopFire ends it.
 */
#include "character/damage/FlammableComponent.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/Renderer.h"

TUMBLER_COMPONENT(FlammableComponent);
TUMBLER_OPERATIONS(FlammableComponent);

engine::Vec2 FlammableComponent::firePoint() const {
  engine::Vec3 p = transform()->position();
  return {p.x, p.y};
}

engine::Renderer* FlammableComponent::flameTargetRenderer() const {
  return GetComponentInChildren<engine::Renderer>(true);
}

void FlammableComponent::SetOnFire(float duration) {
  // Lit at time 10 for 1.5 s it stops after 11.5; a touch at 11 moves that to 12.5.
  stopBurnTime = engine::Time::time() + duration;
  if (!isOnFire_) {
    isOnFire_ = true;
    StartFire();
  }
}

// Raises the event only; the burning flag belongs to SetOnFire.
void FlammableComponent::StartFire() { OnFireStart.Invoke(); }

void FlammableComponent::StopFire() {
  if (!isOnFire_) return;
  isOnFire_ = false;
  OnFireStop.Invoke();
}

void FlammableComponent::Update() {
  if (!isOnFire_) return;
  if (engine::Time::time() > stopBurnTime) StopFire();
  else OnFireTick.Invoke();
}
