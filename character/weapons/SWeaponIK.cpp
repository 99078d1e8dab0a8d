/*
 * Turns one aiming angle into world positions for the hands and a world pose for the weapon, both
 * about the arms root. EnterShootMode takes the first angle from where the arm targets already
 * point. From then on UpdateWeaponIK and UpdateWeaponPosition both read the weapon's
 * currentPlacement, recoil included, so they need to run as a pair on the same placement and angle
 * for the hands to stay on the grips.
 */
#include "character/weapons/SWeaponIK.h"

#include <cmath>

#include "character/control/SController.h"
#include "character/skeleton/SAIKController.h"
#include "character/skeleton/SUtils.h"
#include "character/weapons/SWeapon.h"
#include "core/util/GizmosHelper.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

TUMBLER_COMPONENT(SWeaponIK);

void SWeaponIK::Describe(engine::Fields<SWeaponIK> f) {
  f("controller", &SWeaponIK::controller)("armsIKRoot", &SWeaponIK::armsIKRoot)("aimingAngle", &SWeaponIK::aimingAngle);
}

namespace {
engine::Quat Z(float deg) { return engine::Quat::AngleAxis(deg, engine::Vec3{0, 0, 1}); }
}  // namespace

std::map<std::string, engine::Vec3> WeaponPose::IKTargets(const WeaponPlacement& p, float aimingAngle) {
  std::map<std::string, engine::Vec3> out;
  // An anchor at (1, 0, 0) with an aim of 90 goes to (0, 1, 0), still relative to the root. If two
  // anchors share a name, the later one replaces the earlier.
  for (const auto& a : p.ikAnchors) out[a.ikUnitName] = Z(aimingAngle) * a.armsIKLocalPosition;
  return out;
}

void WeaponPose::AimArms(SAIKController* ik, const WeaponPlacement& p, const engine::Transform* root, float aimingAngle) {
  if (!ik || !root) return;
  // The anchors are relative to the arms root; the targets hang elsewhere.
  auto targets = IKTargets(p, aimingAngle);
  for (auto& [name, local] : targets) local = root->position() + root->rotation() * local;
  ik->UpdateIKPositions(targets);
}

void WeaponPose::Place(SWeapon* w, const engine::Transform* root, float aimingAngle) {
  if (!w || !root) return;
  engine::Transform* body = w->weaponT ? w->weaponT.get() : w->transform();
  // aimingRotationOffset enters here but not in IKTargets, so it swings the weapon about the root
  // without moving the hands' targets.
  const engine::Quat r = root->rotation() * Z(w->aimingRotationOffset) * Z(aimingAngle);
  body->set_position(root->position() + r * w->currentPlacement.weaponLocalPositionOffset);
  body->set_rotation(r * w->currentPlacement.weaponLocalRotationOffset);
}

void SWeaponIK::UpdateWeaponIK() {
  SWeapon* w = currentWeapon.get();
  SController* c = controller.get();
  if (!w || !c || !c->ikController) return;
  WeaponPose::AimArms(c->ikController.get(), w->currentPlacement, armsIKRoot.get(), aimingAngle);
}

void SWeaponIK::UpdateWeaponPosition() { WeaponPose::Place(currentWeapon.get(), armsIKRoot.get(), aimingAngle); }

// Targets are reduced to unit directions in the xy plane and summed, so a far hand weighs no more
// than a near one. With the right axis at (1, 0), directions (1, 0) and (0, 1) sum to (1, 1) and
// give 45; (1, 0) and (0, -1) give -45.
float SWeaponIK::StartingAim(const engine::Transform* root, const std::vector<engine::Vec3>& targets) {
  if (!root) return 0;
  engine::Vec3 sum{0, 0, 0};
  const engine::Vec3 o = root->position();
  for (const auto& t : targets) {
    engine::Vec3 d{t.x - o.x, t.y - o.y, 0};
    if (d.magnitude() > 1e-5f) sum = sum + d.normalized();
  }
  const engine::Vec3 right = root->right();
  const float lengths = std::sqrt(sum.sqrMagnitude() * right.sqrMagnitude());
  // No targets, or two in opposite directions, leave a sum without a direction.
  if (lengths < 1e-15f) return 0;
  // Rounding can push the cosine just past 1, where acos would return NaN.
  const float cosA = std::clamp(engine::Vec3::Dot(right, sum) / lengths, -1.0f, 1.0f);
  const float angle = std::acos(cosA) * 57.29578f;
  const float cross = right.x * sum.y - right.y * sum.x;
  return cross > 0 ? angle : -angle;
}

void SWeaponIK::EnterShootMode() {
  SController* c = controller.get();
  if (!c) return;
  SAIKController* aik = c->ikController.get();
  if (aik) {
    // The default positions are loaded before the targets are measured below, since the starting
    // aim is derived from them.
    aik->LoadIKUnitsDefaultPositions();
    aik->ActivateShootIK(c->currentInitSettings.orientation);
  }
  if (SWeapon* w = currentWeapon.get()) w->EquipOnStickman(c);
  std::vector<engine::Vec3> targets;
  if (aik)
    for (const auto& name : SUtils::weaponIKUnits)
      if (SAIKUnit* u = aik->GetIKUnit(name); u && u->ikChain) targets.push_back(u->ikChain->transform()->position());
  aimingAngle = StartingAim(armsIKRoot.get(), targets);
  if (GizmosHelper* g = GizmosHelper::InstanceIfExist())
    g->DrawLine(armsIKRoot ? armsIKRoot->position() : engine::Vec3{},
                (armsIKRoot ? armsIKRoot->position() : engine::Vec3{}) + Z(aimingAngle) * engine::Vec3::right(),
                engine::Color{1, 1, 0, 1}, "aimingAngle");
}
