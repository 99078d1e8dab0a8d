/*
 * Declares the ragdoll limb as a component that other code can reach both as a limb and as a
 * damage target. Scene data supplies its links to body, joint, collider and sprites, while
 * Initialize adds the owning ragdoll and the values looked up by limb name. Contacts and damage
 * leave through its three events, so listeners need not know the physics callbacks. Both colour
 * effects run as coroutines on separate sprites.
 */
#pragma once
// One limb of the ragdoll: its body, joint and collider, the sprites that
// flash when it is hit (its own colour flash and the X-ray bone), and how
// burnt it is.
#include <string>

#include "character/damage/DamageArgs.h"
#include "character/damage/IDamagable.h"
#include "core/seams/ISLimb.h"
#include "character/ragdoll/LimbCollisionInfo.h"
#include "character/control/SEvent.h"
#include "character/ragdoll/SPLimbType.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Routine.h"

namespace engine {
class Rigidbody;
class HingeJoint;
class Collider;
class SpriteRenderer;
}  // namespace engine
class SAnimationLimb;
class SPController;
class DontGoThroughThings;

class SPhysicsLimb : public engine::Component, public ISLimb, public IDamagable {
 public:
  SPLimbType type = SPLimbType::child;
  std::string limbName;
  engine::Ref<engine::Transform> t;
  bool isGrounded = false;
  // Code here checks this for null before use, so a limb without a body is tolerated.
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::HingeJoint> hj;
  engine::Ref<engine::Collider> col;
  // Not listed in Describe, so scene data does not fill this pointer.
  DontGoThroughThings* dontGoThroughThings = nullptr;
  engine::Ref<engine::Transform> boneEndT;
  engine::Ref<SAnimationLimb> animationLimb;
  SPController* physicsController = nullptr;  // owning ragdoll, set by Initialize
  SEvent<const LimbCollisionInfo&> OnLimbCollision;
  SEvent<engine::Collider*> OnLimbTriggerEnter;
  // Passes the limb along with the damage, so one listener can serve many limbs.
  SEvent<SPhysicsLimb*, DamageArgs*> OnGetDamage;
  engine::Ref<engine::SpriteRenderer> skeletonSpriteRenderer;
  engine::Color targetSkeletonColor{1, 1, 1, 1};
  engine::Ref<engine::SpriteRenderer> limbSpriteRenderer;
  // Overwritten by Initialize with the sprite's colour at that moment.
  engine::Color m_BaseColor{1, 1, 1, 1};
  engine::Color burnedColor{0.1f, 0.1f, 0.1f, 1};
  // Burn share from 0 to 1, where 1 shows burnedColor exactly.
  float burnDamage = 0;

  std::string GetName() const override { return limbName; }
  engine::Transform* GetTransform() const override;
  engine::SpriteRenderer* GetGraphics() const override;
  void TakeDamage(DamageArgs* args) override;

  void Initialize(SPController* controller);
  // The sprite's starting colour darkened by the burn.
  engine::Color baseColor() const;
  void HitColorAnimation(const engine::Color& finalColor);
  void SkeletonAnimation(float percent);
  void AddBurnDamagePercent(float damage);

  void OnCollisionEnter(const engine::Collision& c) override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::Fields<SPhysicsLimb> f);

 private:
  engine::Routine FadeColor(engine::Ref<engine::SpriteRenderer> sprite, engine::Color from, engine::Color to,
                            float seconds);
  // One handle per sprite lets the hit flash and the bone flash overlap, while a new flash
  // replaces only its own kind.
  engine::RoutineHandle limbColorRoutine_;
  engine::RoutineHandle skeletonColorRoutine_;
};
