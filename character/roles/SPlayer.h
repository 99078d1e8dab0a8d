#pragma once
// The player's role on a stickman: its damage settings and set-up, the
// level's custom health, the HUD health, the dust and close-ups of its
// contacts, its death announcement, and the forwarders the stages and the
// in-game canvas use.
#include <vector>

#include "character/control/JumpArgs.h"
#include "character/control/RunJumpArgs.h"
#include "character/ragdoll/LimbCollisionInfo.h"
#include "character/ragdoll/PInitSettings.h"
#include "character/roles/PlayerCustomConfiguration.h"
#include "character/seams/ILevelPlayer.h"
#include "character/seams/IPlayerStickman.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class SController;
class SPhysicsLimb;
class DamageArgs;
class SWeaponController;

class ISpecialEquipmentHolder;

class SPlayer : public engine::Component, public IPlayerStickman, public ILevelPlayer {
 public:
  static constexpr const char* CUSTOM_HEALTH_STAT = "custom-health";
  // The current level's player; set when the level configures it.
  static inline SPlayer* instance = nullptr;

  engine::Ref<SController> controller;
  PlayerCustomConfiguration playerCustomConfiguration;
  PInitSettings initSettings;

  // ILevelPlayer
  // Keeps the configuration, makes this the level's player and drops the enemy parts.
  void ConfigurePlayer(const PlayerCustomConfiguration& c) override;
  void InitializePlayer() override;
  // Lets go of every grab and switches the ragdoll off.
  void OnInGameRestart() override;
  void OnEnterStage(const engine::Component* stage) override;
  bool IsInShootMode() const override;
  void EndShootMode() override;
  engine::Object* PlayerObject() const override { return gameObject(); }

  // IPlayerStickman
  SController* GetController() const override { return controller.get(); }
  void ApplyTorque() override;

  void ApplyPlayerCustomConfiguration();
  void HandleStats() { ApplyPlayerCustomConfiguration(); }
  // The custom health as a whole number above 0 that fits an int; false (and
  // the value untouched) for anything else.
  static bool ParseCustomHealth(const std::string& text, int& value);

  void Ungrab();
  void ActivateParachute();
  bool ActivateHook();
  // Starts shoot mode with the stored weapon; false when it did not start.
  bool EnterShootMode();
  SWeaponController* weaponController() const;
  void PerformRunJump(RunJumpArgs a);
  void PerformJump(JumpArgs a);
  void PerformLadderJump(JumpArgs a);
  void LadderClimbInput(float input);

  void OnHealthChange(float oldValue, float newValue);
  void OnLimbCollision(const LimbCollisionInfo& info);
  void OnLimbDamage(SPhysicsLimb* limb, DamageArgs* args) {
    (void)limb;
    (void)args;
  }
  void OnDeath();

  void OnDestroy() override;
  static void Describe(engine::Fields<SPlayer> f);

 private:
  ISpecialEquipmentHolder* EquipmentHolder() const;
  void HandleEvents();
  void UnwireEvents();
  struct LimbWiring {
    engine::Ref<SPhysicsLimb> limb;
    int collision = 0, damage = 0;
  };
  std::vector<LimbWiring> limbWiring_;
  engine::Ref<SController> wiredController_;
  int healthId_ = 0, dieId_ = 0, collisionId_ = 0, damageId_ = 0;
};
