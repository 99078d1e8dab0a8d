/*
 * Blends a held weapon's pose between a rest and a recoil placement and supplies the muzzle's
 * position and direction. An accepted shot or an equip stamps a real-time start; StepKickBack
 * turns the time elapsed since then into a blend factor, and LerpKickBackPlacement writes
 * currentPlacement from it. That placement is relative to the arms root, and the recoil shows only
 * once SWeaponIK applies it to the arms and the body. GetAnchorsFromController and LoadPlacement
 * capture and preview placements, and both need currentController to be set.
 */
#include "character/weapons/SWeapon.h"

#include <algorithm>
#include <cmath>

#include "character/control/SController.h"
#include "character/skeleton/SAController.h"
#include "character/skeleton/SAIKController.h"
#include "character/weapons/SWeaponController.h"
#include "character/weapons/SWeaponIK.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tweens.h"

TUMBLER_COMPONENT(SWeapon);

void SWeapon::Describe(engine::Fields<SWeapon> f) {
  Weapon::Describe(f);
  f("lArmAnchor", &SWeapon::lArmAnchor)("rArmAnchor", &SWeapon::rArmAnchor)("weaponT", &SWeapon::weaponT)(
      "shootPoint", &SWeapon::shootPoint)("currentPlacement", &SWeapon::currentPlacement)(
      "defaultPlacement", &SWeapon::defaultPlacement)("kickbackPlacement", &SWeapon::kickbackPlacement)(
      "kickBackDuration", &SWeapon::kickBackDuration)("aimingRotationOffset", &SWeapon::aimingRotationOffset);
}

bool SWeapon::Shoot() {
  // The base decides whether a shot happens; a refused one starts no recoil.
  if (!Weapon::Shoot()) return false;
  PlayKickBack(kickBackDuration);
  return true;
}

void SWeapon::Update() {
  Weapon::Update();
  StepKickBack();
}

engine::Vec3 SWeapon::ShootDirection() const {
  const engine::Transform* t = shootPoint ? shootPoint.get() : transform();
  return t->right();
}

engine::Vec3 SWeapon::ShootOrigin() const {
  const engine::Transform* t = shootPoint ? shootPoint.get() : transform();
  return t->position();
}

bool SWeapon::HeldByPlayer() const {
  const SController* c = currentController.get();
  return c && c->currentInitSettings.ownerType == StickmanOwnerType::Player;
}

void SWeapon::EquipOnStickman(SController* s) {
  currentController = engine::Ref<SController>(s);
  engine::Transform* body = weaponT ? weaponT.get() : transform();
  SWeaponController* wc = s ? s->GetComponent<SWeaponController>() : nullptr;
  // The IK named by the weapon controller comes first, then one found on the stickman itself. With
  // neither, the body keeps its present parent.
  SWeaponIK* ik = wc ? wc->weaponIK.get() : (s ? s->GetComponent<SWeaponIK>() : nullptr);
  if (ik && ik->armsIKRoot) body->SetParent(ik->armsIKRoot.get(), true);
  // Fills currentPlacement with the rest pose, so the first IK update after equipping has anchors
  // to read.
  LerpKickBackPlacement(0);
  engine::Transform* own = transform();
  // Read before the scale is zeroed, because it is the size the weapon grows back to over 0.2 s.
  const engine::Vec3 full = own->localScale();
  own->set_localScale(engine::Vec3{0, 0, 0});
  engine::Tweens::Scale(own, full, 0.2f)->SetEase(engine::Ease::InOutQuad).SetUpdate(true);
  PlayKickBack(kickBackDuration);  // one recoil plays at equip
}

void SWeapon::PlayKickBack(float) {
  kickBackStart_ = engine::Time::realtimeSinceStartup();
  // Stepping at once applies the new start time in this call, so a shot fired during a recoil
  // begins again from the rest pose.
  StepKickBack();
}

void SWeapon::StepKickBack() {
  // A negative start time marks that no recoil is playing.
  if (kickBackStart_ < 0) return;
  const float up = 0.25f * kickBackDuration, down = 1.75f * kickBackDuration;
  const float t = engine::Time::realtimeSinceStartup() - kickBackStart_;
  float p;
  // Tested first so that a long frame lands on the rest pose. A zero duration also ends here, on
  // its first step.
  if (t >= up + down) {
    p = 0;
    kickBackStart_ = -1;  // ended: rests on the rest pose, however short the frame
  } else if (t < up) {
    p = engine::Evaluate(engine::Ease::InSine, up > 0 ? t / up : 1);
  } else {
    p = 1 - engine::Evaluate(engine::Ease::OutSine, down > 0 ? (t - up) / down : 1);
  }
  kickBackProgress_ = p;
  LerpKickBackPlacement(p);
}

void SWeapon::LerpKickBackPlacement(float p) {
  currentPlacement.weaponLocalPositionOffset =
      defaultPlacement.weaponLocalPositionOffset +
      (kickbackPlacement.weaponLocalPositionOffset - defaultPlacement.weaponLocalPositionOffset) * p;
  currentPlacement.weaponLocalRotationOffset =
      engine::Quat::Slerp(defaultPlacement.weaponLocalRotationOffset, kickbackPlacement.weaponLocalRotationOffset, p);
  // Anchors are paired by index, not by name, so both placements must list them in the same order.
  // Extra anchors in the longer list are dropped, and the rest placement supplies the names.
  const size_t n = std::min(defaultPlacement.ikAnchors.size(), kickbackPlacement.ikAnchors.size());
  currentPlacement.ikAnchors.resize(n);
  for (size_t i = 0; i < n; ++i) {
    const auto& a = defaultPlacement.ikAnchors[i];
    const auto& b = kickbackPlacement.ikAnchors[i];
    auto& c = currentPlacement.ikAnchors[i];
    c.ikUnitName = a.ikUnitName;
    c.armsIKLocalPosition = a.armsIKLocalPosition + (b.armsIKLocalPosition - a.armsIKLocalPosition) * p;
    c.armsIKLocalRotation = engine::Quat::Slerp(a.armsIKLocalRotation, b.armsIKLocalRotation, p);
  }
}

// The detached weapon shrinks for 0.2 s and is destroyed when the tween completes, so the object
// still exists when this returns.
void SWeapon::RemoveWeapon() {
  engine::Transform* own = transform();
  own->SetParent(nullptr, true);
  engine::Object* o = gameObject();
  engine::Tweens::Scale(own, engine::Vec3{0, 0, 0}, 0.2f)
      ->SetEase(engine::Ease::InOutQuad)
      .SetUpdate(true)
      .OnComplete([o] { engine::Object::Destroy(o); });
}

namespace {
engine::Quat FromX(const engine::Vec3& d) {
  // A vector this short has no usable direction, and normalising it would divide by nearly zero.
  if (d.magnitude() <= 1e-5f) return engine::Quat::FromToRotation(engine::Vec3::right(), engine::Vec3{0, 0, 0});
  return engine::Quat::FromToRotation(engine::Vec3::right(), d.normalized());
}
}  // namespace

void SWeapon::GetAnchorsFromController(WeaponPlacement& target) {
  SController* c = currentController.get();
  SWeaponIK* ik = c ? c->GetComponent<SWeaponIK>() : nullptr;
  if (!c || !ik || !ik->armsIKRoot || !lArmAnchor || !rArmAnchor) {
    Log::Error("Select current controller");
    return;
  }
  const engine::Vec3 root = ik->armsIKRoot->position();
  const engine::Vec3 r = rArmAnchor->position(), l = lArmAnchor->position();
  // Anchors are stored as offsets from the arms root, each with the rotation that turns the right
  // axis towards it.
  target.ikAnchors = {{"rarmIK", r - root, FromX(r - root)}, {"larmIK", l - root, FromX(l - root)}};
  engine::Transform* body = weaponT ? weaponT.get() : transform();
  target.weaponLocalPositionOffset = body->position() - root;
  target.weaponLocalRotationOffset = engine::Quat::FromToRotation(engine::Vec3::right(), body->right());
  if (SAIKController* aik = c->ikController.get()) {
    // UpdateIKPositions takes world positions, so the hands go in without the root subtracted.
    aik->UpdateIKPositions({{"rarmIK", r}, {"larmIK", l}});
    aik->ActivateShootIK(c->currentInitSettings.orientation);
  }
}

void SWeapon::LoadPlacement(const WeaponPlacement& p) {
  SController* c = currentController.get();
  SWeaponIK* ik = c ? c->GetComponent<SWeaponIK>() : nullptr;
  if (!c || !ik) {
    Log::Error("Select current controller");
    return;
  }
  // The placement and the IK's weapon must both be set before the two updates below, which read
  // them to move the arms and the body.
  currentPlacement = p;
  ik->currentWeapon = engine::Ref<SWeapon>(this);
  ik->UpdateWeaponIK();
  ik->UpdateWeaponPosition();
  if (SAIKController* aik = c->ikController.get()) aik->ActivateShootIK(c->currentInitSettings.orientation);
}
