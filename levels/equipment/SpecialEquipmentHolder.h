#pragma once
// Deploys the player's chosen device (hook, jetpack or parachute) within the
// level's use limits, and remembers when it last did so: the stickman keeps
// its hands' grabs for a moment after a deploy.
#include "character/seams/ISpecialEquipmentHolder.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Object.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/skeleton/SAController.h"
#include "levels/equipment/HookController.h"

namespace engine {
class Object;
}

class SpecialEquipmentHolder : public engine::Component, public ISpecialEquipmentHolder {
 public:
  engine::Ref<SController> controller;
  engine::Ref<SAController> animationController;
  engine::Ref<SPController> physicsController;
  float lastEquipedItemTime_ = -1000;  // scaled seconds
  engine::Ref<engine::Object> jetpackTemplate;
  engine::Ref<engine::Object> parachuteTemplate;
  engine::Ref<HookController> hookController;

  float lastEquipedItemTime() const override { return lastEquipedItemTime_; }
  bool ActivateJetpack() override;
  bool ActivateParachute() override;
  bool ActivateHook() override;
  bool hookGrabActived() const override;
  void ChangeHookLength(int direction) override;
  void OnUngrabPressed() override;

  // What the last deploy made (none for the hook); for the level's tests and pictures.
  engine::Object* lastDeployed() const { return lastDeployed_.get(); }

  static void Describe(engine::Fields<SpecialEquipmentHolder> f) {
    f("controller", &SpecialEquipmentHolder::controller)(
        "animationController", &SpecialEquipmentHolder::animationController)(
        "physicsController", &SpecialEquipmentHolder::physicsController)(
        "jetpackTemplate", &SpecialEquipmentHolder::jetpackTemplate)(
        "parachuteTemplate", &SpecialEquipmentHolder::parachuteTemplate)(
        "hookController", &SpecialEquipmentHolder::hookController);
  }

 private:
  static int UsesOf(const char* name);
  void Spent(const char* name, bool soft);
  engine::Ref<engine::Object> lastDeployed_;
};
