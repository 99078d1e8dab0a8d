/*
 * Runs a jetpack through two phases: strapped to a stickman and steered by its torque input, then
 * loose and driven by random thrust. EquipOnStickmanController starts the first phase by welding
 * the pack on and overriding the limbs' angular drag. The player's release in OnUngrab undoes both
 * and sets the flag that lets FixedUpdate continue with RandomFlight. Both phases burn the same
 * fuel through Thrust, which ends in OnFuelExpire when the tank runs dry. A restart while strapped
 * also detaches the pack, but without starting the loose flight.
 */
#include "levels/equipment/JetpackController.h"

#include <algorithm>
#include <cmath>

#include "character/control/SController.h"
#include "character/ragdoll/GrabLimb.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "character/seams/IInGameCanvas.h"
#include "character/seams/ILevelPlayer.h"
#include "core/camera/CameraFollow.h"
#include "core/events/EventManager.h"
#include "core/routines/MCFuncExt.h"
#include "core/util/KarnwoodExtensions.h"
#include "core/util/MRandom.h"
#include "engine/Layers.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "levels/events/OnInGameRestartEvent.h"

TUMBLER_COMPONENT(JetpackController);

namespace {
// Vectors too short to have a usable direction become zero, which avoids a division by zero and
// makes a force built on the result vanish.
engine::Vec3 SafeNormalized(const engine::Vec3& v) { return v.magnitude() <= 1e-5f ? engine::Vec3{} : v / v.magnitude(); }

// Climbs from the hand's body to the ragdoll that owns it; null when the hand has no body or no
// ragdoll stands above it.
SPController* RagdollOf(GrabLimb& hand) {
  engine::Rigidbody* b = hand.limb.get();
  return b ? KarnwoodExtensions::GetComponentInParentRecursively<SPController>(b->transform(), true) : nullptr;
}

// The joint is disabled before it is destroyed, so the weld stops holding whenever the destruction
// itself takes effect.
void DestroyJointNow(engine::Joint* j) {
  if (!j) return;
  j->set_enabled(false);
  engine::Object::Destroy(j);
}
}  // namespace

void JetpackController::Awake() {
  used = false;
  // A tank authored without capacity is simply empty.
  fuel = maxFuel > 0 ? maxFuel : 0;
  // RandomFlight overwrites force, so the authored value is kept here as the base for each draw;
  // otherwise successive random factors would multiply up.
  beforeEndUseForce = force;
  if (EventManager* bus = EventManager::InstanceIfExist())
    bus->AddListenerOnce(
        EventManager::EventDelegate<OnInGameRestartEvent>(this, &JetpackController::OnInGameRestart));
  for (auto& e : effects)
    if (engine::ParticleSystem* p = e.get()) p->gameObject()->SetActive(true);
  // effectsActive starts out true, so this call gets past the early return in ActivateEffects and
  // really switches the emission off.
  ActivateEffects(false);
  if (engine::AudioSource* a = audioSource.get()) a->volume = 0;
  UpdateGauge();
}

void JetpackController::OnDestroy() {
  if (EventManager* bus = EventManager::InstanceIfExist())
    bus->RemoveListener(EventManager::EventDelegate<OnInGameRestartEvent>(this, &JetpackController::OnInGameRestart));
}

void JetpackController::EquipOnStickmanController(SController* stickman) {
  SPController* ragdoll = stickman ? stickman->physicsController.get() : nullptr;
  engine::Rigidbody* body = rb.get();
  if (!ragdoll || !body) return;
  // The weld sits on the pack's own body and points at the limb, and it is remembered so that
  // release and restart can remove it.
  for (auto& l : ragdoll->physicsLimbs)
    if (l && l->limbName == "spine1" && l->rb) {
      auto* weld = body->gameObject()->AddComponent<engine::FixedJoint>();
      weld->enablePreprocessing = false;
      weld->connectedBody = l->rb.get();
      playerSpineConnectionJoint = weld;
    }
  targetController = stickman;
  ragdoll->StepGrab();
  // The drags are cached by limb index together with the ragdoll they came from, so RestoreDrags
  // can put them back without relying on targetController.
  dragsOf_ = ragdoll;
  for (int i = 0; i < kLimbs && i < static_cast<int>(ragdoll->physicsLimbs.size()); ++i)
    if (SPhysicsLimb* l = ragdoll->physicsLimbs[static_cast<size_t>(i)].get(); l && l->rb) {
      cachedLimbsAngularDrags[static_cast<size_t>(i)] = l->rb->angularDrag;
      l->rb->angularDrag = targetAngularDrag;
    }
  if (engine::Transform* g = graphicsHolder.get()) {
    // The full scale has to be read before the graphics are shrunk to zero, as it is the target
    // they grow back to.
    const engine::Vec3 full = g->localScale();
    g->set_localScale({0, 0, 0});
    engine::Tweens::Scale(g, full, 0.2f)->SetEase(engine::Ease::InOutQuad).SetUpdate(true);
  }
}

void JetpackController::RestoreDrags() {
  SPController* ragdoll = dragsOf_.get();
  if (!ragdoll) return;
  for (int i = 0; i < kLimbs && i < static_cast<int>(ragdoll->physicsLimbs.size()); ++i)
    if (SPhysicsLimb* l = ragdoll->physicsLimbs[static_cast<size_t>(i)].get(); l && l->rb)
      l->rb->angularDrag = cachedLimbsAngularDrags[static_cast<size_t>(i)];
  // Forgetting the ragdoll makes a second call do nothing, so stale values cannot overwrite drags
  // that were changed later.
  dragsOf_.reset();
}

void JetpackController::SetGripLayer(int layer) {
  if (engine::Object* g = grabObject.get()) g->layer = layer;
}

// Holders are listed by ragdoll rather than by hand, so a ragdoll gripping with both hands appears
// once.
void JetpackController::OnGrab(GrabLimb& grabLimb, engine::Rigidbody*) {
  SPController* r = RagdollOf(grabLimb);
  if (!r) return;
  for (auto& g : grabedControllers)
    if (g.get() == r) return;
  grabedControllers.push_back(r);
}

void JetpackController::OnUngrab(GrabLimb& grabLimb) {
  SPController* r = RagdollOf(grabLimb);
  SController* player = ILevelPlayer::controller();
  // Only the player's ragdoll can throw the pack off, and only once, since ungrabed is never
  // cleared here. Other ragdolls letting go just leave the holder list.
  if (player && r && player->physicsController.get() == r && !ungrabed) {
    ungrabed = true;
    used = true;
    // The grip leaves the grabable layer for a while after release and gets it back after a delay
    // of 2. The callback holds a Ref, so a grip destroyed meanwhile is skipped.
    SetGripLayer(0);
    engine::Ref<engine::Object> grip = grabObject;
    MCFuncExt::Wait(
        this,
        [grip] {
          if (engine::Object* g = grip.get()) g->layer = engine::Layers::NameToLayer("grabable");
        },
        2.0f);
    if (engine::Rigidbody* body = rb.get()) {
      body->drag = 0;
      engine::Vec3 dir;
      // A random point inside the unit circle.
      for (int tries = 0; tries < 32; ++tries) {
        engine::Vec3 c{MRandom::Range(-1.0f, 1.0f), MRandom::Range(-1.0f, 1.0f), 0};
        if (c.magnitude() <= 1) {
          dir = c;
          break;
        }
      }
      dir = SafeNormalized(dir);
      // Scaling by mass gives light and heavy packs the same acceleration.
      body->AddForce(engine::Vec3{dir.x, dir.y, 0} * body->mass * 200.0f);
      // Picks -1, 0 or 1: a draw of 2.4 floors to 2 and gives 1, hence a torque of 20. The clamp
      // covers a draw of exactly 3.
      const int n = std::clamp(static_cast<int>(std::floor(MRandom::Range(0.0f, 3.0f))), 0, 2) - 1;
      body->AddTorque({0, 0, static_cast<float>(n) * 20.0f});
    }
    // This test needs targetController, so it must come before the reset below.
    if (targetController) RestoreDrags();
    IInGameCanvas::current()->ActivateJetpack(false);
    targetController.reset();
    DestroyJointNow(playerSpineConnectionJoint.get());
    playerSpineConnectionJoint.reset();
  }
  std::erase_if(grabedControllers, [r](const engine::Ref<SPController>& g) { return !g || g.get() == r; });
}

void JetpackController::ActivateEffects(bool activate) {
  if (activate == effectsActive) return;
  effectsActive = activate;
  for (auto& e : effects)
    if (engine::ParticleSystem* p = e.get()) p->emissionEnabled = activate;
}

// Draws a new course once more than 2 time units have passed since the last draw and keeps it in
// between. With a base force of 60 the strength falls between 18 and 90.
void JetpackController::RandomFlight() {
  const float now = engine::Time::time();
  if (now <= lastRandomJetpackDirectionTime + 2) return;
  lastRandomJetpackDirectionTime = now;
  input = MRandom::Range(-1.0f, 1.0f);
  forceAngle = MRandom::Range(0.0f, 360.0f);
  force = MRandom::Range(0.3f, 1.5f) * beforeEndUseForce;
}

float JetpackController::UsedFraction() const {
  const float t = maxFuel > 0 ? fuel / maxFuel : 0;
  // With maxFuel 5 and 2 left, t is 0.4 and the result 0.6. A tank without capacity counts as
  // fully used.
  const float f = t < 0 ? 1 : 1 - std::min(t, 1.0f);
  return std::clamp(f, 0.0f, 1.0f);
}

void JetpackController::UpdateGauge() {
  const float f = UsedFraction();
  if (engine::SpriteRenderer* s = indicatorSprite.get()) s->color = indicatorColor.Evaluate(f);
  if (engine::Transform* t = indicatorTransform.get()) t->set_localScale(startScale + (endScale - startScale) * f);
}

// Input scales only the horizontal part and the result is normalised, so it steers rather than
// throttles. At 60 degrees, input 1 gives about (0.5, 0.87) and -1 mirrors it to (-0.5, 0.87).
void JetpackController::Thrust() {
  engine::Rigidbody* body = rb.get();
  if (!body) return;
  const float a = forceAngle * 3.14159265f / 180.0f;
  const engine::Vec3 v{std::cos(a), std::sin(a), 0};
  const engine::Vec3 direction = SafeNormalized({v.x * input, v.y, 0});
  // Above the speed limit no force is added, yet the fuel below still burns.
  if (body->velocity().magnitude() < maxRbVelocityMagnitude) {
    body->AddForce(direction * force);
    if (engine::AudioSource* s = audioSource.get()) s->volume = audioSourceVolume;
    ActivateEffects(true);
  }
  fuel -= engine::Time::fixedDeltaTime();
  if (fuel <= 0) {
    fuel = 0;
    OnFuelExpire();
  }
  UpdateGauge();
}

void JetpackController::FixedUpdate() {
  // Taken before Thrust, which may empty the tank during this step; the upright torque further
  // down still applies in that step.
  const bool strapped = static_cast<bool>(targetController);
  bool thrust = false;
  if (strapped && fuel > 0 && !ungrabed) {
    if (used) RandomFlight();
    else input = static_cast<float>(targetController->torqueInput);
    thrust = true;
  } else if (used && fuel > 0) {
    RandomFlight();
    thrust = true;
  }
  if (thrust) {
    // Zero input silences the pack and burns no fuel.
    if (input == 0) {
      if (engine::AudioSource* s = audioSource.get()) s->volume = 0;
      ActivateEffects(false);
    } else {
      Thrust();
    }
  }
  if (thrust && strapped) {
    SController* c = targetController.get();
    SPController* ragdoll = c ? c->physicsController.get() : nullptr;
    if (ragdoll && !ragdoll->isGrounded())
      if (engine::Rigidbody* body = rb.get()) {
        // The signed angle from the pack's up to world up acts as a spring: 10 degrees of lean
        // with modifier 5 gives a torque of 50 back towards upright. It works without a button
        // held, as long as fuel remains.
        const float s = engine::Vec2::SignedAngle(body->transform()->up().xy(), {0, 1});
        body->AddTorque({0, 0, s * torqueModifier});
      }
  }
  std::erase_if(grabedControllers, [](const engine::Ref<SPController>& g) { return !g; });
  // Once the player is off and some ragdoll still holds the pack, the camera follows it. The flag
  // is never cleared here, so this happens at most once.
  if (!targetController && used && !grabedControllers.empty() && !isCameraFollowing) {
    isCameraFollowing = true;
    if (CameraFollow::hasInstanceSafe() && graphicsHolder) {
      TempFollowSettings f;
      f.delayBeforeFollow = 0;
      f.target = graphicsHolder;
      f.inTransitionTime = 0.2f;
      f.followTime = 3;
      f.outTransitionTime = 0.3f;
      f.targetCamSize = 4.2f;
      f.offset = {0, 0, 0};
      f.useTimeDelta = false;
      CameraFollow::inst()->TempFollow(f);
    }
  }
}

// More than a query: an empty tank also ends the temporary camera follow.
bool JetpackController::FuelIsZero() {
  if (fuel > 0) return false;
  if (CameraFollow::hasInstanceSafe()) CameraFollow::inst()->StopTempFollow();
  return true;
}

// Reached from Thrust as fuel hits zero; FixedUpdate then stops thrusting, so it does not repeat.
void JetpackController::OnFuelExpire() {
  if (engine::Rigidbody* body = rb.get()) body->drag = 0;
  SetGripLayer(0);
  if (engine::AudioSource* s = audioSource.get()) s->set_enabled(false);
  if (targetController) RestoreDrags();
  ActivateEffects(false);
}

void JetpackController::OnInGameRestart(const OnInGameRestartEvent&) {
  if (!targetController) return;
  DestroyJointNow(playerSpineConnectionJoint.get());
  playerSpineConnectionJoint.reset();
  RestoreDrags();
  // Blocks a later OnUngrab from throwing the pack. As used is left alone, a pack never released
  // before does not start flying at random.
  ungrabed = true;
  SetGripLayer(0);
  targetController.reset();
  if (engine::Rigidbody* body = rb.get()) {
    body->drag = 0;
    body->set_velocity({0, 0, 0});
    // The body is held still briefly after its velocity is cleared, then handed back to physics if
    // it still exists.
    body->isKinematic = true;
    engine::Ref<engine::Rigidbody> b = body;
    MCFuncExt::Wait(
        this,
        [b] {
          if (engine::Rigidbody* r = b.get()) r->isKinematic = false;
        },
        0.1f);
  }
}
