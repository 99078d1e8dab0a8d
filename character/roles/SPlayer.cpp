/*
 * Turns a stickman into the level's player and reacts to what happens to its body. ConfigurePlayer
 * publishes the role and strips enemy parts, then InitializePlayer sets up the controller, applies
 * the custom health and subscribes to the controller's and limbs' events. Those events come back
 * into the handlers here, which drive the HUD, the impact effects and the death announcement. The
 * other methods mostly forward to the controller, its weapon controller or its equipment holder,
 * and do nothing or return false when that is absent. OnDestroy undoes the subscriptions and the
 * published pointers.
 */
#include "character/roles/SPlayer.h"

#include <charconv>
#include <limits>

#include "character/control/SController.h"
#include "character/seams/ISpecialEquipmentHolder.h"
#include "character/ragdoll/PUtils.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/OnPlayerDeathEvent.h"
#include "character/roles/RoleHooks.h"
#include "character/roles/SEnemy.h"
#include "character/skeleton/SUtils.h"
#include "character/weapons/EnemyWeaponController.h"
#include "character/weapons/SWeaponController.h"
#include "core/camera/SlowmotionManager.h"
#include "core/effects/EffectsManager.h"
#include "core/events/EventManager.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(SPlayer);

namespace {
const bool g_resetHook = [] {
  // The static pointer outlives every world, so a reset clears it rather than leave it aimed at a
  // player of the old one.
  engine::World::OnReset([] { SPlayer::instance = nullptr; });
  return true;
}();
}  // namespace

void SPlayer::Describe(engine::Fields<SPlayer> f) {
  f("controller", &SPlayer::controller)("playerCustomConfiguration", &SPlayer::playerCustomConfiguration)(
      "initSettings", &SPlayer::initSettings);
}

// Sets two of the three global player pointers, `instance` and the IPlayerStickman one; the
// ILevelPlayer one is set elsewhere through set_instance, though OnDestroy clears it too.
void SPlayer::ConfigurePlayer(const PlayerCustomConfiguration& c) {
  playerCustomConfiguration = c;
  instance = this;
  IPlayerStickman::Register(this);
  if (SEnemy* e = GetComponent<SEnemy>()) engine::Object::Destroy(e);
  for (auto* w : GetComponentsInChildren<EnemyWeaponController>(true)) engine::Object::Destroy(w);
  if (RoleHooks::dropEnemyParts) RoleHooks::dropEnemyParts(gameObject());
}

// The order matters: the player's damage settings are in place before the controller initialises,
// and the custom health is applied on the initialised controller. HandleEvents subscribes only to
// the limbs that exist when it runs, so it has to follow the controller's set-up.
void SPlayer::InitializePlayer() {
  SController* c = controller.get();
  if (!c) {
    Log::Error("SPlayer: no controller");
    return;
  }
  c->dbs = DamageBehaviourSettings::ForPlayer();
  c->InitializeWithSettings(initSettings);
  ApplyPlayerCustomConfiguration();
  HandleEvents();
  if (RoleHooks::applySavedOutfit) RoleHooks::applySavedOutfit(this);
  c->UpdatePreviewWeapon();
}

bool SPlayer::ParseCustomHealth(const std::string& text, int& value) {
  if (text.empty()) return false;
  int v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it cannot use, so "250hp" leaves ptr short of the end
  // and fails, as do "+5" and " 5". "99999999999" sets ec as out of range, and "0" or "-5" fails
  // the last test. `value` is written only after all three tests pass.
  if (ec != std::errc() || ptr != end || v <= 0) return false;
  value = v;
  return true;
}

void SPlayer::ApplyPlayerCustomConfiguration() {
  const auto& props = playerCustomConfiguration.properties;
  if (props.empty()) return;
  auto p = playerCustomConfiguration.GetProperty(CUSTOM_HEALTH_STAT);
  if (!p) return;
  int health = 0;
  if (!ParseCustomHealth(p->propertyValue, health)) {
    Log::Warning(std::string(CUSTOM_HEALTH_STAT) + " '" + p->propertyValue +
                 "' is not a whole number above 0; the player keeps its health");
    return;
  }
  if (SController* c = controller.get()) c->SetMaxHealth(static_cast<float>(health));
  // The HUD takes a fraction, so 1 shows a full bar whatever the custom maximum is.
  if (RoleHooks::setHudHealth) RoleHooks::setHudHealth(1.0f);
}

// Starts by dropping earlier subscriptions, so calling it again does not make each handler run
// twice as often. The callbacks hold a Ref and look the player up on each call, which turns them
// into no-ops once the player is gone.
void SPlayer::HandleEvents() {
  UnwireEvents();
  SController* c = controller.get();
  if (!c) return;
  engine::Ref<SPlayer> self(this);
  if (SPController* p = c->physicsController.get())
    for (auto& ref : p->physicsLimbs) {
      SPhysicsLimb* limb = ref.get();
      if (!limb) continue;
      LimbWiring w;
      w.limb = limb;
      w.collision = limb->OnLimbCollision.Add([self](const LimbCollisionInfo& info) {
        if (SPlayer* me = self.get()) me->OnLimbCollision(info);
      });
      w.damage = limb->OnGetDamage.Add([self](SPhysicsLimb* l, DamageArgs* a) {
        if (SPlayer* me = self.get()) me->OnLimbDamage(l, a);
      });
      // The ids are kept with their limb because each limb has its own events, and Remove needs
      // the id that limb's Add returned.
      limbWiring_.push_back(w);
    }
  wiredController_ = c;
  healthId_ = c->OnHealthChangedEvent.Add([self](float o, float n) {
    if (SPlayer* me = self.get()) me->OnHealthChange(o, n);
  });
  dieId_ = c->OnDieEvent.Add([self] {
    if (SPlayer* me = self.get()) me->OnDeath();
  });
  // The same contact handler again: it runs a second time for every contact
  // the controller counted as damaging.
  collisionId_ = c->OnLimbCollisionEvent.Add([self](const LimbCollisionInfo& info) {
    if (SPlayer* me = self.get()) me->OnLimbCollision(info);
  });
  damageId_ = c->OnLimbDamageEvent.Add([self](SPhysicsLimb* l, DamageArgs* a) {
    if (SPlayer* me = self.get()) me->OnLimbDamage(l, a);
  });
}

// Uses wiredController_, not `controller`, since the public field may have been pointed at another
// stickman after the wiring. Limbs or a controller that are already gone are skipped, and a second
// call finds nothing left to remove.
void SPlayer::UnwireEvents() {
  for (auto& w : limbWiring_)
    if (SPhysicsLimb* l = w.limb.get()) {
      l->OnLimbCollision.Remove(w.collision);
      l->OnGetDamage.Remove(w.damage);
    }
  limbWiring_.clear();
  if (SController* c = wiredController_.get()) {
    c->OnHealthChangedEvent.Remove(healthId_);
    c->OnDieEvent.Remove(dieId_);
    c->OnLimbCollisionEvent.Remove(collisionId_);
    c->OnLimbDamageEvent.Remove(damageId_);
  }
  wiredController_.reset();
}

void SPlayer::OnDestroy() {
  UnwireEvents();
  IPlayerStickman::Unregister(this);
  // The qualified call is needed because SPlayer's own `instance` field hides the inherited
  // function. Each pointer is cleared only if it still names this player, so destroying an old
  // player late does not wipe out its successor.
  if (ILevelPlayer::instance() == this) ILevelPlayer::set_instance(nullptr);
  if (instance == this) instance = nullptr;
}

void SPlayer::OnInGameRestart() {
  if (SController* c = controller.get()) {
    // The hands let go while the ragdoll is still enabled; the switch-off comes after.
    if (SPController* p = c->physicsController.get()) p->Ungrab(false);
    c->EnableSPhysicsObject(false);
  }
}

void SPlayer::OnEnterStage(const engine::Component* stage) {
  if (SController* c = controller.get()) c->OnEnterStage(stage);
}

// Shoot mode can be recorded in the weapon controller's state or in the controller's own state,
// and either one counts.
bool SPlayer::IsInShootMode() const {
  if (const SWeaponController* w = weaponController(); w && w->state == SWeaponControllerState::shoot) return true;
  const SController* c = controller.get();
  return c && c->controllerState == SCState::shoot_mode;
}

void SPlayer::EndShootMode() {
  SWeaponController* w = weaponController();
  if (w && w->state == SWeaponControllerState::shoot) {
    w->EndShootMode();
    // Only one exit runs per call: the controller's own ExitShootMode is reached only when the
    // weapon controller is absent or not shooting.
    return;
  }
  SController* c = controller.get();
  if (c && c->controllerState == SCState::shoot_mode) c->ExitShootMode();
}

SWeaponController* SPlayer::weaponController() const {
  const SController* c = controller.get();
  // Looks on the controller's object first; the player's own object is searched only when there is
  // no controller at all.
  return c ? c->GetComponent<SWeaponController>() : GetComponent<SWeaponController>();
}

void SPlayer::ApplyTorque() {
  if (SController* c = controller.get()) c->ApplyTorque(c->torqueInput);
}

void SPlayer::Ungrab() {
  if (SController* c = controller.get()) c->Ungrab();
}

void SPlayer::ActivateParachute() {
  if (ISpecialEquipmentHolder* h = EquipmentHolder()) h->ActivateParachute();
}

bool SPlayer::ActivateHook() {
  ISpecialEquipmentHolder* h = EquipmentHolder();
  return h && h->ActivateHook();
}

ISpecialEquipmentHolder* SPlayer::EquipmentHolder() const {
  SController* c = controller.get();
  return c ? c->specialEquipmentHolder.get() : nullptr;
}

bool SPlayer::EnterShootMode() {
  // When a weapon controller exists its answer is final; the hook is a fallback for a stickman
  // without one, and an unset hook gives false.
  if (SWeaponController* w = weaponController()) return w->EnterShootMode(controller.get());
  return RoleHooks::enterShootMode && RoleHooks::enterShootMode(this);
}

void SPlayer::PerformRunJump(RunJumpArgs a) {
  if (SController* c = controller.get()) c->PerformRunJump(a);
}

void SPlayer::PerformJump(JumpArgs a) {
  if (SController* c = controller.get()) c->PerformJump(a);
}

void SPlayer::PerformLadderJump(JumpArgs a) {
  if (SController* c = controller.get()) c->PerformLadderJump(a);
}

void SPlayer::LadderClimbInput(float input) {
  if (SController* c = controller.get()) c->LadderClimbInput(input);
}

void SPlayer::OnHealthChange(float, float) {
  SController* c = controller.get();
  // Both arguments are ignored and the percentage is read afresh from the controller. Changes
  // reported when the stickman is no longer alive leave the HUD alone, so they do not overwrite
  // the zero from OnDeath.
  if (c && c->condition == SCondition::alive && RoleHooks::setHudHealth) RoleHooks::setHudHealth(c->healthPercent());
}

// Works out a contact's strength for effects only and takes no health itself. Strength is the
// damage vector's length times the limb's modifier times the collision multiplier: 10 * 0.5 * 2
// gives 10. With a minimum threshold of 40 the dust starts above 8, and with a skeletonMaxDamage
// of 12 the close-up starts above 9.6, so this contact would get both.
void SPlayer::OnLimbCollision(const LimbCollisionInfo& info) {
  SController* c = controller.get();
  SPhysicsLimb* limb = info.limb;
  if (!c || !limb) return;
  auto it = SUtils::collisionDamageModificators.find(limb->limbName);
  // A limb with no entry in the table counts at full strength.
  const float mod = it == SUtils::collisionDamageModificators.end() ? 1.0f : it->second;
  const float a = PUtils::GetCollisionDamage(info.c).magnitude() * mod * c->dbs.collisionMultiplier;
  EffectsManager* fx = EffectsManager::InstanceIfExist();
  if (a > 0.2f * c->dbs.minCollisionDamageThreshold && fx) {
    // A collision may arrive without contact points; the effect then sits at the limb and faces
    // up.
    const bool has = !info.c.contacts.empty();
    const engine::Vec3 point = has ? info.c.contacts[0].point : limb->GetTransform()->position();
    const engine::Vec3 normal = has ? info.c.contacts[0].normal : engine::Vec3::up();
    // Turns the particle's right axis onto the surface normal, so the dust is oriented by the
    // surface that was hit.
    fx->SummonParticle<DustParticle>(point, engine::Quat::FromToRotation(engine::Vec3::right(), normal));
    fx->PlayPlayerImpact(point);
  }
  if (a > 0.8f * c->dbs.skeletonMaxDamage) {
    if (fx) fx->ActionMomentEffect(limb->GetTransform(), 3);
    Log::Info("OnHighDamage Slowmotion");
  }
}

// Shoot mode is ended and its slow motion stopped before the close-up on "spine0" begins, so that
// stop cannot cut into the new effect. The close-up is skipped when there is no controller,
// ragdoll, spine or effects manager, but the death event is sent regardless.
void SPlayer::OnDeath() {
  if (RoleHooks::setHudHealth) RoleHooks::setHudHealth(0);
  if (IsInShootMode()) {
    EndShootMode();
    if (SlowmotionManager* slow = SlowmotionManager::InstanceIfExist()) slow->StopSlowmotion();
  }
  SController* c = controller.get();
  if (ISLimb* spine = c && c->physicsController ? c->physicsController->FindLimb("spine0") : nullptr)
    if (EffectsManager* fx = EffectsManager::InstanceIfExist()) fx->ActionMomentEffect(spine->GetTransform(), 4);
  Log::Info("OnPlayerDeath Slowmotion");
  OnPlayerDeathEvent e;
  e.player = this;
  EventManager::instance()->TriggerEvent(e);
}
