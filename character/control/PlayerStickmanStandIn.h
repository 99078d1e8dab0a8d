#pragma once
// Stands in for the player role until it is built: marks one stickman as the
// player's and applies its rotate input.
#include "character/seams/IPlayerStickman.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class PlayerStickmanStandIn : public engine::Component, public IPlayerStickman {
 public:
  engine::Ref<SController> controller;

  SController* GetController() const override { return controller.get(); }
  void ApplyTorque() override;
  void Awake() override { Register(this); }
  void OnDestroy() override { Unregister(this); }
  static void Describe(engine::Fields<PlayerStickmanStandIn> f) { f("controller", &PlayerStickmanStandIn::controller); }
};
