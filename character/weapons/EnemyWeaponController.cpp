/*
 * Arms an enemy and runs its aim as a feedback loop. Equipping copies the weapon, poses the arms
 * and gun, and after a short wait welds the gun to the ragdoll's forearms. From then on Update
 * picks a target point, measures the angle between the gun's real direction and that point, and
 * nudges aimingAngle, which drives the arm IK. FixedUpdate keeps the body upright separately, and
 * the enemy's death breaks the welds.
 */
#include "character/weapons/EnemyWeaponController.h"

#include <algorithm>
#include <cmath>

#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/roles/EnemyDeathEvent.h"
#include "character/roles/SEnemy.h"
#include "character/roles/SPlayer.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SActiveAnimation.h"
#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "character/skeleton/SUtilsPose.h"
#include "character/weapons/BazookaWeapon.h"
#include "character/weapons/RifleWeapon.h"
#include "character/weapons/SWeapon.h"
#include "character/weapons/SWeaponIK.h"
#include "character/weapons/ShotgunWeapon.h"
#include "character/weapons/SniperRifleWeapon.h"
#include "core/events/EventManager.h"
#include "core/routines/MFunc.h"
#include "core/util/GizmosHelper.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/anim/Animator.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

TUMBLER_COMPONENT(EnemyWeaponController);

void EnemyWeaponController::Describe(engine::Fields<EnemyWeaponController> f) {
  f("controller", &EnemyWeaponController::controller)("p", &EnemyWeaponController::p)("a", &EnemyWeaponController::a)(
      "currentSpawnTemplate", &EnemyWeaponController::currentSpawnTemplate)(
      "minAimAngle", &EnemyWeaponController::minAimAngle)("maxAimAngle", &EnemyWeaponController::maxAimAngle)(
      "aimingSpeed", &EnemyWeaponController::aimingSpeed)("minAbleToShootAngle",
                                                          &EnemyWeaponController::minAbleToShootAngle)(
      "weaponTargetShotMask", &EnemyWeaponController::weaponTargetShotMask)("weaponMask",
                                                                            &EnemyWeaponController::weaponMask)(
      "trackTargetStartDelay", &EnemyWeaponController::trackTargetStartDelay)(
      "animationArmsIKRoot", &EnemyWeaponController::animationArmsIKRoot)(
      "physicsArmsIKRoot", &EnemyWeaponController::physicsArmsIKRoot)(
      "stabilizationLimbs", &EnemyWeaponController::stabilizationLimbs)(
      "torqueAcceleration", &EnemyWeaponController::torqueAcceleration)("attackRadius",
                                                                        &EnemyWeaponController::attackRadius)(
      "defaultNoTrackAimAngle", &EnemyWeaponController::defaultNoTrackAimAngle)(
      "rightNoTrackAimAngle", &EnemyWeaponController::rightNoTrackAimAngle);
}

namespace {
// Applied to the right vector this gives the unit direction at that angle, so 90 points up.
engine::Quat Z(float deg) { return engine::Quat::AngleAxis(deg, engine::Vec3{0, 0, 1}); }

// Degrees from a to b about the depth axis, counter-clockwise positive.
float SignedAngleZ(const engine::Vec3& a, const engine::Vec3& b) {
  // Cross over dot product, so the vectors need no normalizing. From (1,0) to (0,1) the cross is 1
  // and the dot 0, giving 90; results stay within -180 to 180.
  return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y) * 57.29578f;
}

float Wrap360(float a) {
  // fmod keeps the sign of its input, so negatives need the extra turn: -90 becomes 270, and 725
  // becomes 5.
  a = std::fmod(a, 360.0f);
  return a < 0 ? a + 360 : a;
}
}  // namespace

bool EnemyWeaponController::leftFacing() const {
  const SController* c = controller.get();
  return c && c->currentInitSettings.orientation == SOrientation::left;
}

void EnemyWeaponController::Initialize(SEnemy* e) {
  enemy = engine::Ref<SEnemy>(e);
  // The flag keeps a repeated call from subscribing twice; the enemy reference is still replaced.
  if (!listening_) {
    EventManager::instance()->AddListener(
        EventManager::EventDelegate<EnemyDeathEvent>(this, &EnemyWeaponController::OnEnemyDeath));
    listening_ = true;
  }
}

void EnemyWeaponController::OnDestroy() {
  // The bus holds a delegate bound to this object, so it must be removed before the object goes.
  // The bus itself may already be null at teardown.
  if (listening_)
    if (EventManager* bus = EventManager::s_Instance)
      bus->RemoveListener(EventManager::EventDelegate<EnemyDeathEvent>(this, &EnemyWeaponController::OnEnemyDeath));
  listening_ = false;
}

void EnemyWeaponController::EquipWeapon(const WeaponSpawnTemplate* entry) {
  // A given entry wins even when its template is null, which equips nothing; there is no fall back
  // to the authored weapon.
  if (entry) {
    EquipWeapon(entry->weaponTemplate.get());
    return;
  }
  if (currentSpawnTemplate.weaponName.empty() || currentSpawnTemplate.weaponName == "none" ||
      !currentSpawnTemplate.weaponTemplate)
    return;  // unarmed
  EquipWeapon(currentSpawnTemplate.weaponTemplate.get());
}

void EnemyWeaponController::EquipWeapon(engine::Object* weaponTemplate) {
  SController* c = controller.get();
  if (!weaponTemplate || !c) return;
  // Starts the delay that Update waits out before it looks for a target.
  equipWeaponTime = engine::Time::time();
  engine::Object* copy = engine::Object::Instantiate(weaponTemplate);
  SWeapon* w = copy ? copy->GetComponent<SWeapon>() : nullptr;
  if (!w) {
    // A template without a weapon component would otherwise leave its copy in the scene.
    if (copy) engine::Object::Destroy(copy);
    return;
  }
  currentWeapon = engine::Ref<SWeapon>(w);
  w->EquipOnStickman(c);
  ConfigureWeaponForEnemy(w);
  // The hidden skeleton only carries the aim: its clip must not move the hands' targets.
  if (SAController* anim = a.get())
    if (anim->anim) anim->anim->set_enabled(false);
  // Stores world up in each body's own frame, which presumes the stickman is standing now. A body
  // turned 90 degrees counter-clockwise stores its right axis. Empty references still add an
  // entry, so indices match stabilizationLimbs.
  standingUp_.clear();
  for (auto& ref : stabilizationLimbs)
    standingUp_.push_back(ref ? ref->transform()->rotation().inverse() * engine::Vec3::up() : engine::Vec3::up());
  if (SAIKController* ik = c->ikController.get()) {
    ik->LoadIKUnitsDefaultPositions();
    ik->ActivateShootIK(c->currentInitSettings.orientation);
  }
  // Facing left negates and swaps the limits: -200 to 30 becomes -30 to 200. The swap keeps the
  // lower bound below the upper, as std::clamp requires.
  if (leftFacing()) {
    const float lo = minAimAngle, hi = maxAimAngle;
    minAimAngle = -hi;
    maxAimAngle = -lo;
  }
  // The aim starts toward the idle point, in the arms root's own frame.
  if (const engine::Transform* root = animationArmsIKRoot.get()) {
    // Undoing the root's rotation turns a screen direction into an aim angle. With the root turned
    // 20 degrees, an idle direction of 0 starts the aim at -20.
    const engine::Vec3 d = root->rotation().inverse() * (Z(leftFacing() ? defaultNoTrackAimAngle : rightNoTrackAimAngle) *
                                                         engine::Vec3::right());
    aimingAngle = std::clamp(std::atan2(d.y, d.x) * 57.29578f, minAimAngle, maxAimAngle);
  }
  engine::Transform* body = w->weaponT ? w->weaponT.get() : w->transform();
  body->SetParent(nullptr, true);
  // Without an authored pivot, one is made slightly above the spine2 limb's origin, so range and
  // aim are measured from the moving ragdoll. If that limb is missing, RootPosition uses this
  // object's own position.
  if (!physicsArmsIKRoot && p) {
    if (ISLimb* spine2 = p->FindLimb("spine2")) {
      engine::Object* root = engine::Object::Create("PhysicsArmsIKRoot");
      root->transform()->SetParent(spine2->GetTransform(), false);
      root->transform()->set_localPosition(engine::Vec3{0, 0.2f, 0});
      physicsArmsIKRoot = engine::Ref<engine::Transform>(root->transform());
    }
  }
  // Arms first, then the gun, so that both share one aim angle before Weld fixes them together.
  UpdateWeaponIK();
  UpdateWeaponPosition();
  // The callback holds a reference, not a bare this, so it does nothing if the enemy is destroyed
  // during the wait.
  engine::Ref<EnemyWeaponController> self(this);
  MFunc::Wait([self] {
    if (EnemyWeaponController* me = self.get()) me->Weld();
  }, 1);
}

void EnemyWeaponController::Weld() {
  SWeapon* w = currentWeapon.get();
  SController* c = controller.get();
  if (!w || !c) return;
  // The ragdoll must take the aimed pose before the joints exist, because a fixed joint holds the
  // offset its bodies have when connected. Velocities are zeroed so the weld starts at rest.
  if (p && a && c->activeAnimation)
    SUtilsPose::AlignPhysicsToAnimation(p.get(), a.get(), c->activeAnimation->pToAConvertions, true);
  engine::Transform* body = w->weaponT ? w->weaponT.get() : w->transform();
  body->SetParent(nullptr, true);
  engine::Object* o = body->gameObject();
  auto* rb = o->GetComponent<engine::Rigidbody>();
  if (!rb) rb = o->AddComponent<engine::Rigidbody>();
  // Nearly weightless, so the gun hardly loads the arms that carry it.
  rb->mass = 0.01f;
  rb->interpolation = engine::RigidbodyInterpolation::Interpolate;
  // Leaves movement in x and y and rotation about z, the plane the game is played in.
  rb->constraints = engine::RigidbodyConstraints::FreezePositionZ | engine::RigidbodyConstraints::FreezeRotationX |
                    engine::RigidbodyConstraints::FreezeRotationY;
  weaponConnectionJoints.clear();
  for (const char* hand : {"larm2", "rarm2"}) {
    ISLimb* limb = p ? p->FindLimb(hand) : nullptr;
    auto* physicsLimb = dynamic_cast<SPhysicsLimb*>(limb);
    // A missing forearm is skipped, so the gun can hang from a single joint.
    if (!physicsLimb || !physicsLimb->rb) continue;
    auto* j = o->AddComponent<engine::FixedJoint>();
    j->connectedBody = physicsLimb->rb;
    j->enablePreprocessing = false;
    weaponConnectionJoints.emplace_back(j);
  }
}

void EnemyWeaponController::ConfigureWeaponForEnemy(SWeapon* weapon) {
  // The delays are multiplied in place, so this must run once per weapon copy. With the default
  // multiplier 2, a 0.2 delay becomes 0.4.
  weapon->totalAmmoCount = UnlimitedReserve;
  weapon->timingType = WeaponTimingType::realTime;
  weapon->shootDelay *= enemyWeaponTimingsMultiplier;
  weapon->reloadDelay *= enemyWeaponTimingsMultiplier;
  if (auto* shot = dynamic_cast<ShotWeapon*>(weapon)) shot->shootMask = weaponMask;  // the flamethrower keeps its own
}

// The common pivot for range checks, visibility rays and the aim error.
engine::Vec3 EnemyWeaponController::RootPosition() const {
  if (physicsArmsIKRoot) return physicsArmsIKRoot->position();
  return transform()->position();
}

engine::Vec3 EnemyWeaponController::IdlePoint() const {
  const float theta = leftFacing() ? defaultNoTrackAimAngle
                      : (controller && controller->currentInitSettings.orientation == SOrientation::right)
                          ? rightNoTrackAimAngle
                          : 0;
  // Twice the radius puts the idle point out of range. With radius 10 it lies 20 away, so aiming
  // at it makes the next state check drop out of attacking.
  return RootPosition() + Z(theta) * engine::Vec3::right() * attackRadius * 2;
}

void EnemyWeaponController::Update() {
  if (!currentWeapon) return;
  // Runs before the target update, so the range test uses the position found in the previous
  // frame.
  if (engine::Time::time() > equipWeaponTime + trackTargetStartDelay) UpdateWeaponControllerState();
  if (targetController) {
    UpdateTargetPosition();
    AimTarget();
  }
}

void EnemyWeaponController::FixedUpdate() {
  if (currentWeapon) StabilizeStickman();
}

namespace {
// Limbs keep the order of SUtils::limbsNames. One that isn't found is still listed with an empty
// transform, so readers must test t; a missing skeleton gives an empty list.
std::vector<AimLimb> AimLimbsOf(SController* c, bool physics) {
  std::vector<AimLimb> out;
  ISLimbsHolder* holder = physics ? static_cast<ISLimbsHolder*>(c->physicsController.get())
                                  : static_cast<ISLimbsHolder*>(c->animationController.get());
  if (!holder) return out;
  for (const auto& name : SUtils::limbsNames) {
    AimLimb l;
    l.limbName = name;
    l.controller = engine::Ref<SController>(c);
    l.limbType = physics ? AimLimbType::physics : AimLimbType::animation;
    if (ISLimb* limb = holder->FindLimb(name)) l.t = engine::Ref<engine::Transform>(limb->GetTransform());
    out.push_back(std::move(l));
  }
  return out;
}
}  // namespace

void EnemyWeaponController::UpdateWeaponControllerState() {
  // Squared distances avoid a square root: with radius 10, a target 9 away compares 81 with 100.
  const float r2 = attackRadius * attackRadius;
  const float d2 = (targetPosition - RootPosition()).sqrMagnitude();
  if (weaponControllerState == EnemyWeapnControllerState::attacking) {
    if (d2 >= r2) weaponControllerState = EnemyWeapnControllerState::none;
    return;
  }
  // Retried on each call until a player exists; both limb lists are then built once and kept.
  if (!targetController) {
    SPlayer* player = SPlayer::instance;
    SController* pc = player ? player->controller.get() : nullptr;
    if (pc) {
      targetController = engine::Ref<SController>(pc);
      currentPhysicsAimLimbs = AimLimbsOf(pc, true);
      currentAnimationAimLimbs = AimLimbsOf(pc, false);
    }
  }
  if (targetController && d2 < r2) weaponControllerState = EnemyWeapnControllerState::attacking;
}

void EnemyWeaponController::UpdateTargetPosition() {
  SController* pc = targetController.get();
  if (pc && SPlayer::instance) {
    // In these two states the ragdoll's limbs are the ones to aim at; otherwise the animated
    // skeleton's are used.
    const bool ragdoll = pc->controllerState == SCState::physics || pc->controllerState == SCState::shoot_mode;
    targetPosition = GetBestAimPoint(ragdoll ? currentPhysicsAimLimbs : currentAnimationAimLimbs);
  } else {
    targetPosition = RootPosition() + Z(defaultNoTrackAimAngle) * engine::Vec3::right() * attackRadius * 2;
  }
  if (GizmosHelper* g = GizmosHelper::InstanceIfExist())
    g->DrawSphere(targetPosition, 0.1f, engine::Color{1, 0, 0, 1}, "targetPosition");
}

engine::Vec3 EnemyWeaponController::GetBestAimPoint(const std::vector<AimLimb>& aimLimbs) {
  const engine::Vec3 idle = IdlePoint();
  // Cleared on each call and set only when a ragdoll limb is visible. The animated branch returns
  // a point to track but leaves it false, which keeps AimTarget from shooting.
  followTargetSuccess = false;
  if (aimLimbs.empty()) return idle;
  const engine::Vec3 root = RootPosition();
  const float r2 = attackRadius * attackRadius;
  // The whole target counts as in range by its spine0 limb alone; if that limb has no transform,
  // it is out of range.
  auto spineInRange = [&](const std::vector<AimLimb>& limbs) {
    for (const auto& l : limbs)
      if (l.limbName == "spine0" && l.t) return (l.t->position() - root).sqrMagnitude() < r2;
    return false;
  };
  if (aimLimbs.front().limbType == AimLimbType::physics) {
    if (!spineInRange(aimLimbs)) return idle;
    const AimLimb* best = nullptr;
    int bestPriority = 0;
    for (const auto& l : aimLimbs) {
      if (!l.t) continue;
      const engine::Vec3 to = l.t->position() - root;
      engine::RaycastHit hit;
      // A limb practically on the pivot gives no usable ray direction, so it is passed over.
      if (to.sqrMagnitude() < 1e-12f ||
          !engine::Physics::Raycast(root, to, hit, engine::Physics::Infinity, weaponTargetShotMask))
        continue;
      // The first thing hit must be the limb itself; anything else means the limb is covered.
      if (!hit.collider || hit.collider->gameObject() != l.t->gameObject()) continue;
      auto it = SUtils::limbsWeaponIKPriority.find(l.limbName);
      const int priority = it == SUtils::limbsWeaponIKPriority.end() ? 0 : it->second;
      // The strict comparison keeps the earlier limb on a tie: priorities 0, 2, 2 select the
      // second. Limbs missing from the table count as 0.
      if (!best || priority > bestPriority) best = &l, bestPriority = priority;
    }
    if (!best) return idle;
    target = best->t;
    followTargetSuccess = true;
    return best->t->position();
  }
  if (!spineInRange(aimLimbs)) return idle;
  for (const auto& l : aimLimbs)
    if (l.limbName == "spine1" && l.t) return l.t->position();
  return idle;
}

float EnemyWeaponController::AimSense() const {
  // The hands' targets turn in the arms root's frame; a mirrored frame turns
  // them the other way on screen.
  const engine::Transform* root = animationArmsIKRoot.get();
  if (!root) return 1;
  const engine::Vec3 x = root->rotation() * engine::Vec3::right();
  const engine::Vec3 y = root->rotation() * (Z(90) * engine::Vec3::right());
  // The sign of the cross product of the root's on-screen axes. Unrotated it is 1; turned 180
  // degrees about the vertical, x becomes (-1,0) while y stays (0,1), giving -1.
  return x.x * y.y - x.y * y.x >= 0 ? 1.0f : -1.0f;
}

void EnemyWeaponController::AimTarget() {
  SWeapon* w = currentWeapon.get();
  if (!w) return;
  const engine::Vec3 toTarget = targetPosition - RootPosition();
  // The error is taken from the gun's actual direction, not from aimingAngle, so sag or lag in the
  // ragdoll is corrected too.
  const float a = SignedAngleZ(w->ShootDirection(), toTarget);
  if (GizmosHelper* g = GizmosHelper::InstanceIfExist())
    g->DrawLine(RootPosition(), targetPosition, engine::Color{1, 0.5f, 0, 1}, "targetDir");
  engine::Transform* body = w->weaponT ? w->weaponT.get() : w->transform();
  if (auto* rb = body->gameObject()->GetComponent<engine::Rigidbody>()) {
    // Heavy drag within one degree settles the gun on target; light drag lets it swing otherwise.
    const bool onTarget = std::fabs(a) < 1;
    rb->drag = onTarget ? 10 : 0.2f;
    rb->angularDrag = onTarget ? 10 : 0.1f;
  }
  // Shooting needs a visible limb, a small enough error and a target in range, all at once.
  if (followTargetSuccess && std::fabs(a) < minAbleToShootAngle &&
      weaponControllerState == EnemyWeapnControllerState::attacking)
    w->Shoot();
  // Turned by the game frame time, toward the target whichever way it faces.
  const float step = engine::Time::deltaTime() * std::min(std::fabs(a) / 180.0f, 1.0f) * aimingSpeed;
  // The step shrinks with the error: 90 degrees off, a 0.02 second frame and speed 5 give 0.02 *
  // 0.5 * 5 = 0.05 degrees. AimSense flips it where a growing angle turns the hands clockwise.
  aimingAngle += (a >= 0 ? step : -step) * AimSense();
  aimingAngle = std::clamp(aimingAngle, minAimAngle, maxAimAngle);
  UpdateWeaponIK();
}

void EnemyWeaponController::RotateAim(float value) {
  // Changes the stored angle only; the arms follow at the next UpdateWeaponIK.
  aimingAngle = std::clamp(aimingAngle + value, minAimAngle, maxAimAngle);
}

void EnemyWeaponController::UpdateWeaponIK() {
  SWeapon* w = currentWeapon.get();
  SController* c = controller.get();
  if (!w || !c) return;
  WeaponPose::AimArms(c->ikController.get(), w->currentPlacement, animationArmsIKRoot.get(), aimingAngle);
}

// EquipWeapon calls this before the weld; afterwards the joints carry the gun.
void EnemyWeaponController::UpdateWeaponPosition() {
  SWeapon* w = currentWeapon.get();
  if (!w) return;
  WeaponPose::Place(w, animationArmsIKRoot.get(), aimingAngle);
  // Mirrored for the left unless the skeleton's own turn already mirrors it.
  if (leftFacing() && AimSense() > 0) {
    engine::Transform* body = w->weaponT ? w->weaponT.get() : w->transform();
    const engine::Vec3 e = body->eulerAngles();
    // Euler angles of (0, 0, 30) become (0, 180, 150).
    body->set_eulerAngles(engine::Vec3{Wrap360(e.x), Wrap360(e.y) + 180, 180 - Wrap360(e.z)});
  }
}

void EnemyWeaponController::StabilizeStickman() {
  const float dt = engine::Time::fixedDeltaTime();
  for (size_t i = 0; i < stabilizationLimbs.size(); ++i) {
    engine::Rigidbody* rb = stabilizationLimbs[i].get();
    if (!rb) continue;
    // The body's own axis that points up while the stickman stands.
    const engine::Vec3 up = rb->transform()->rotation() * (i < standingUp_.size() ? standingUp_[i] : engine::Vec3::up());
    // Positive when the body must turn counter-clockwise to stand up.
    const float s = SignedAngleZ(up, engine::Vec3::up());
    const float m = std::fabs(s);
    if (m > 60) {
      rb->angularDrag = 0.05f;  // too far over: let it fall
    } else if (m > 30) {
      rb->maxAngularVelocity = 10;
      // The push grows faster than the tilt: 45 degrees gives about 302, times a 0.02 step about
      // 6, before torqueAcceleration scales it. Exactly 60 degrees still gets the torque.
      rb->AddTorque(engine::Vec3{0, 0, dt * std::pow(m, 1.5f) * (s >= 0 ? torqueAcceleration : -torqueAcceleration)});
      rb->angularDrag = 0.05f;
    } else {
      // Up to 30 degrees the spin is cancelled on each step, so the body holds its lean rather
      // than being pushed upright.
      rb->set_angularVelocity(engine::Vec3{0, 0, 0});
      rb->angularDrag = 1;
    }
  }
}

void EnemyWeaponController::OnEnemyDeath(const EnemyDeathEvent& e) {
  // Each listening controller hears of each death, so those of other enemies are ignored.
  if (e.enemy != enemy.get()) return;
  if (SWeapon* w = currentWeapon.get()) {
    engine::Transform* body = w->weaponT ? w->weaponT.get() : w->transform();
    engine::Object::Destroy(body->gameObject(), 5);
  }
  // Breaking the welds now lets the gun drop from the hands, while its object stays for five more
  // seconds.
  for (auto& j : weaponConnectionJoints)
    if (j) engine::Object::Destroy(j.get());
  weaponConnectionJoints.clear();
}
