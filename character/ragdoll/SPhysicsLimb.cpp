/*
 * Runs one ragdoll limb: it picks the limb's sprite, applies the mass and draw order listed for
 * its name, and passes collisions, triggers and damage on as events. Initialize must come first,
 * because the colour methods work on the sprite and starting colour it stores. Hits and burns then
 * meet in baseColor, which mixes in the burn and gives the hit flash its end colour.
 */
#include "character/ragdoll/SPhysicsLimb.h"

#include <algorithm>

#include "character/skeleton/SAnimationLimb.h"
#include "character/skeleton/SUtils.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/anim/ClipCurve.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SPhysicsLimb);

// An unset t falls back to the component's own transform.
engine::Transform* SPhysicsLimb::GetTransform() const { return t ? t.get() : transform(); }

engine::SpriteRenderer* SPhysicsLimb::GetGraphics() const { return limbSpriteRenderer.get(); }

void SPhysicsLimb::TakeDamage(DamageArgs* args) { OnGetDamage.Invoke(this, args); }

// Call this while the sprite still shows its unburnt colour, since that colour is stored as the
// base for later burn mixing. The X-ray sprite must already be assigned, or it could be picked as
// the limb's own.
void SPhysicsLimb::Initialize(SPController* controller) {
  // The limb's own sprite is the first one among its children (not the
  // X-ray bone).
  for (auto* sr : GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    if (sr == skeletonSpriteRenderer.get()) continue;
    limbSpriteRenderer = sr;
    break;
  }
  if (auto* sr = limbSpriteRenderer.get()) m_BaseColor = sr->color;
  if (auto* body = rb.get()) {
    // Using find leaves the body's mass alone when the name is not in the table.
    auto it = SUtils::physicsLimbsInfo.find(limbName);
    if (it != SUtils::physicsLimbsInfo.end()) body->mass = it->second.defaultLimbMass;
  }
  if (auto* sr = limbSpriteRenderer.get()) {
    auto it = SUtils::limbsOrderLayers.find(limbName);
    if (it != SUtils::limbsOrderLayers.end()) sr->sortingOrder = it->second;
  }
  physicsController = controller;
}

// With a white base, burnedColor at 0.1 and burnDamage 0.5, each of red, green and blue becomes 1
// * 0.5 + 0.1 * 0.5 = 0.55.
engine::Color SPhysicsLimb::baseColor() const {
  // Weighted sum rather than a step from one end, so a full burn is exactly burnedColor.
  float k = std::clamp(burnDamage, 0.0f, 1.0f);
  const engine::Color& a = m_BaseColor;
  const engine::Color& b = burnedColor;
  return {a.r * (1 - k) + b.r * k, a.g * (1 - k) + b.g * k, a.b * (1 - k) + b.b * k, a.a * (1 - k) + b.a * k};
}

engine::Routine SPhysicsLimb::FadeColor(engine::Ref<engine::SpriteRenderer> sprite, engine::Color from,
                                        engine::Color to, float seconds) {
  float elapsed = 0;
  while (elapsed < seconds) {
    co_await engine::NextFrame();
    // The sprite may have been destroyed while the routine waited for the frame, so it is checked
    // again after every wait.
    if (!sprite) co_return;
    elapsed += engine::Time::deltaTime();
    float k = engine::ApplyEasing(engine::CurveInterpolation::ExpoInOut, elapsed / seconds);
    sprite->color = engine::Color::Lerp(from, to, k);
  }
}

void SPhysicsLimb::HitColorAnimation(const engine::Color& finalColor) {
  auto* sr = limbSpriteRenderer.get();
  if (!sr) return;
  // The earlier fade has to stop first, otherwise two routines would write the same sprite's
  // colour each frame.
  StopCoroutine(limbColorRoutine_);
  sr->color = finalColor;
  if (isActiveAndEnabled()) limbColorRoutine_ = StartCoroutine(FadeColor(sr, finalColor, baseColor(), 1.0f));
}

void SPhysicsLimb::SkeletonAnimation(float percent) {
  auto* sr = skeletonSpriteRenderer.get();
  if (!sr) return;
  StopCoroutine(skeletonColorRoutine_);
  engine::Color start = targetSkeletonColor;
  // The percent becomes the starting alpha, so a stronger hit shows the bone more solidly before
  // it fades to clear.
  start.a = percent;
  sr->color = start;
  if (isActiveAndEnabled())
    skeletonColorRoutine_ = StartCoroutine(FadeColor(sr, start, engine::Color::clear(), 1.0f));
}

void SPhysicsLimb::AddBurnDamagePercent(float damage) {
  // Burn adds up and stops at 1: 0.8 plus 0.5 gives 1, not 1.3.
  burnDamage = std::clamp(burnDamage + damage, 0.0f, 1.0f);
  if (auto* sr = limbSpriteRenderer.get()) sr->color = baseColor();
}

void SPhysicsLimb::OnCollisionEnter(const engine::Collision& c) { OnLimbCollision.Invoke(LimbCollisionInfo{this, c}); }

void SPhysicsLimb::OnTriggerEnter(engine::Collider* other) { OnLimbTriggerEnter.Invoke(other); }

void SPhysicsLimb::Describe(engine::Fields<SPhysicsLimb> f) {
  // "type" names the component in scene files, so the limb kind is "limbType" there.
  f("limbType", &SPhysicsLimb::type)("limbName", &SPhysicsLimb::limbName)("t", &SPhysicsLimb::t)(
      "rb", &SPhysicsLimb::rb)("hj", &SPhysicsLimb::hj)("col", &SPhysicsLimb::col)("boneEndT", &SPhysicsLimb::boneEndT)(
      "animationLimb", &SPhysicsLimb::animationLimb)("skeletonSpriteRenderer", &SPhysicsLimb::skeletonSpriteRenderer)(
      "targetSkeletonColor", &SPhysicsLimb::targetSkeletonColor)("limbSpriteRenderer", &SPhysicsLimb::limbSpriteRenderer)(
      "m_BaseColor", &SPhysicsLimb::m_BaseColor)("burnedColor", &SPhysicsLimb::burnedColor)(
      "burnDamage", &SPhysicsLimb::burnDamage);
}
