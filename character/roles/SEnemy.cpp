/*
 * Turns a stickman into an enemy and handles its death. ConfigureEnemy first removes the
 * player-side parts, then subscribes to the controller's events, then applies health, outfit,
 * layers, masses and weapon. Work that belongs to other folders goes through RoleHooks, and each
 * hook is tested before the call because it may be unset. When the controller reports death,
 * OnDeath announces it, takes the weapon away and may send the camera over for a short look.
 */
#include "character/roles/SEnemy.h"

#include "character/control/SController.h"
#include "character/ragdoll/DontGoThroughThings.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/EnemyDeathEvent.h"
#include "character/roles/RoleHooks.h"
#include "character/weapons/EnemyWeaponController.h"
#include "character/roles/SPlayer.h"
#include "character/seams/ISpecialEquipmentHolder.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SALerp.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "core/util/MRandom.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"

TUMBLER_COMPONENT(SEnemy);

void SEnemy::Describe(engine::Fields<SEnemy> f) {
  f("startSettings", &SEnemy::startSettings)("controller", &SEnemy::controller)("player", &SEnemy::player)(
      "dontGoThroughThingsMask", &SEnemy::dontGoThroughThingsMask)("grabMask", &SEnemy::grabMask)(
      "currentPreset", &SEnemy::currentPreset)("itemsCache", &SEnemy::itemsCache)(
      "useRandomOutfit", &SEnemy::useRandomOutfit)("newYearHat", &SEnemy::newYearHat);
}

void SEnemy::ConfigureEnemy() {
  SController* c = controller.get();
  if (SPlayer* p = player.get()) engine::Object::Destroy(p);
  player.reset();
  if (c) {
    // Destruction lands at the end of the frame; the controller forgets them now.
    if (SALerp* lerp = c->lerpController.get()) engine::Object::Destroy(lerp);
    c->lerpController.reset();
    // The holder is kept as an interface, and only a component can be destroyed this way. The cast
    // gives null for an empty reference or for a holder of another kind.
    if (auto* holder = dynamic_cast<engine::Component*>(c->specialEquipmentHolder.get()))
      engine::Object::Destroy(holder);
    c->specialEquipmentHolder.reset();
  }
  for (auto* line : gameObject()->GetComponentsInChildren<engine::LineRenderer>(true)) engine::Object::Destroy(line);
  if (RoleHooks::dropPlayerParts) RoleHooks::dropPlayerParts(gameObject());
  HandleEvents();
  EnemyControllerInitialize(startSettings);
}

// Dropping old subscriptions first makes a repeated call harmless: each handler stays registered
// once, so one death is not reported twice.
void SEnemy::HandleEvents() {
  UnwireEvents();
  SController* c = controller.get();
  if (!c) return;
  // The handlers capture a Ref instead of a raw this, so an event arriving after the enemy is gone
  // finds null and does nothing.
  engine::Ref<SEnemy> self(this);
  // Remembers which controller holds the subscriptions, so they are removed from that one even if
  // the controller field changes later.
  wired_ = c;
  dieId_ = c->OnDieEvent.Add([self] {
    if (SEnemy* me = self.get()) me->OnDeath();
  });
  collisionId_ = c->OnLimbCollisionEvent.Add([self](const LimbCollisionInfo& info) {
    if (SEnemy* me = self.get()) me->OnLimbCollision(info);
  });
  damageId_ = c->OnLimbDamageEvent.Add([self](SPhysicsLimb* l, DamageArgs* a) {
    if (SEnemy* me = self.get()) me->OnLimbDamage(l, a);
  });
}

void SEnemy::UnwireEvents() {
  if (SController* c = wired_.get()) {
    c->OnDieEvent.Remove(dieId_);
    c->OnLimbCollisionEvent.Remove(collisionId_);
    c->OnLimbDamageEvent.Remove(damageId_);
  }
  wired_.reset();
}

void SEnemy::OnDestroy() { UnwireEvents(); }

// The order matters: damage behaviour and maximum health are set before the controller
// initializes, while layers, masses and the joint state are written afterwards so that these
// values are the ones that remain.
void SEnemy::EnemyControllerInitialize(PInitSettings settings) {
  SController* c = controller.get();
  if (!c) return;
  c->dbs = DamageBehaviourSettings::ForEnemy();
  const float mod = RoleHooks::enemyHealthModifier ? RoleHooks::enemyHealthModifier() : 1.0f;
  // With a maximum of 100 and a level modifier of 1.5, the enemy gets 100 * 1.5 * 0.6 = 90.
  c->SetMaxHealth(c->maxHealth * mod * 0.6f);
  c->InitializeWithSettings(settings);
  if (SAIKController* ik = c->ikController.get()) ik->Initialize(startSettings.orientation);

  if (useRandomOutfit) {
    std::vector<engine::Ref<engine::Object>> picked;
    for (const auto& cache : itemsCache)
      if (!cache.items.empty()) picked.push_back(MRandom::GetRandom(cache.items));
    // One item is drawn from each non-empty cache, and the result replaces the preset's whole item
    // list. This has to precede the outfit hook, which dresses the enemy from currentPreset.
    currentPreset.items = picked;
  }
  if (RoleHooks::equipEnemyOutfit) RoleHooks::equipEnemyOutfit(this);
  // An enemy is only ever its ragdoll, so that is what is drawn.
  c->ShowSAnimationObjectGraphics(false);
  c->ShowSPhysicsObjectGraphics(true);

  const int enemyLayer = engine::Layers::NameToLayer("stickman-enemy");
  SPController* p = c->physicsController.get();
  if (p) {
    for (auto& ref : p->physicsLimbs) {
      SPhysicsLimb* limb = ref.get();
      if (!limb) continue;
      limb->gameObject()->layer = enemyLayer;
      if (auto* dgt = limb->GetComponent<DontGoThroughThings>()) dgt->layerMask = dontGoThroughThingsMask;
      if (engine::Rigidbody* rb = limb->rb.get()) {
        auto it = SUtils::physicsLimbsInfo.find(limb->limbName);
        const float mass = it == SUtils::physicsLimbsInfo.end() ? 1.0f : it->second.defaultLimbMass;
        // Starts from the table mass, not the body's current mass, so a second run does not
        // multiply the modifier again. A table mass of 2 with a modifier of 1.5 gives 3, and a
        // limb missing from the table counts as 1.
        rb->mass = mass * c->massModifier;
      }
    }
    p->grabSettings.grabMask = grabMask;
  }
  if (SAController* a = c->animationController.get())
    for (auto& ref : a->animationLimbs)
      if (SAnimationLimb* l = ref.get()) l->gameObject()->layer = enemyLayer;
  c->currentParamsState = startSettings.jointParamsState;
  if (EnemyWeaponController* w = weaponController()) {
    w->Initialize(this);
    // The cast gives the null argument a definite type, which selects the overload taking a spawn
    // template.
    w->EquipWeapon(static_cast<const WeaponSpawnTemplate*>(nullptr));
  }
  if (RoleHooks::armEnemy) RoleHooks::armEnemy(this);
  if (RoleHooks::seasonalTheme && RoleHooks::seasonalTheme())
    if (engine::Object* hat = newYearHat.get()) hat->SetActive(true);
}

// The death event is triggered before the weapon controller is destroyed and the disarm hook runs.
void SEnemy::OnDeath() {
  EnemyDeathEvent e;
  e.enemy = this;
  EventManager::instance()->TriggerEvent(e);
  if (EnemyWeaponController* w = weaponController()) engine::Object::Destroy(w);
  if (RoleHooks::disarmEnemy) RoleHooks::disarmEnemy(this);
  DeathCamera();
}

namespace {
// Gives null when the controller, its ragdoll or the "spine0" limb is missing, so callers need a
// single check.
engine::Transform* RagdollSpine(const SController* c) {
  ISLimb* l = c && c->physicsController ? c->physicsController->FindLimb("spine0") : nullptr;
  return l ? l->GetTransform() : nullptr;
}
}  // namespace

void SEnemy::DeathCamera() {
  // Nothing to glance from or with: no player, ragdoll or camera.
  SPlayer* p = SPlayer::instance;
  engine::Transform* mine = RagdollSpine(controller.get());
  engine::Transform* theirs = p ? RagdollSpine(p->controller.get()) : nullptr;
  if (!mine || !theirs || !CameraFollow::hasInstanceSafe()) return;
  const engine::Vec2 a = mine->position().xy(), b = theirs->position().xy();
  // Distance is measured in the x-y plane only. An enemy at (0, 0) and a player at (3, 4) are 5
  // apart, and a distance exactly equal to the limit does not move the camera.
  if (!((a - b).magnitude() > kDeathCameraDistance)) return;
  CameraFollow* cam = CameraFollow::inst();
  TempFollowSettings s;
  s.delayBeforeFollow = 0;
  s.useTimeDelta = false;
  s.offset = {0, 0, 0};
  s.target = mine;
  s.inTransitionTime = 0.3f;
  s.followTime = 0.5f;
  s.outTransitionTime = 0.3f;
  // Based on the camera's own target size, so a size of 5 widens to 6 for the look.
  s.targetCamSize = 1.2f * cam->targetCamSize;
  cam->TempFollow(s);
}

// Looks on the controller's object when there is a controller, and on the enemy's own object
// otherwise. The result can be null.
EnemyWeaponController* SEnemy::weaponController() const {
  const SController* c = controller.get();
  return c ? c->GetComponent<EnemyWeaponController>() : GetComponent<EnemyWeaponController>();
}
