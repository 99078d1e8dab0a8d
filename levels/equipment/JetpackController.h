/*
 * Holds the state shared by the strapped and the loose flight of a jetpack.
 * EquipOnStickmanController sets targetController, which marks the pack as strapped until a
 * release by the player or a restart clears it. FixedUpdate reads that reference together with
 * used, ungrabed and fuel to choose between player input and random thrust. The gauge, sound and
 * particles follow from the same fuel and input.
 */
#pragma once
// The jetpack: welded to the upper spine, it pushes the stickman where the
// rotate buttons point while fuel lasts and keeps it upright in the air.
// Let go of its grip and it is thrown off and flies about on random thrust.
#include <array>
#include <vector>

#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "character/control/SController.h"
#include "character/ragdoll/SPController.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/AnimationCurve.h"

class OnInGameRestartEvent;

class JetpackController : public engine::Component, public IGrabListener {
 public:
  // Upper bound on the limbs whose drag is cached; loops also stop at the ragdoll's own limb
  // count.
  static constexpr int kLimbs = 14;

  engine::Ref<SController> targetController;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::FixedJoint> playerSpineConnectionJoint;
  engine::Ref<engine::Object> grabObject;
  // Counted in seconds of thrust, since each thrusting step subtracts the fixed time step. Awake
  // fills the tank from maxFuel.
  float fuel = 0, maxFuel = 5;
  engine::Gradient indicatorColor;
  engine::Ref<engine::SpriteRenderer> indicatorSprite;
  engine::Ref<engine::Transform> indicatorTransform;
  // Gauge scale for a full and an empty tank, blended by UsedFraction: with the defaults, 0.6 used
  // gives an x scale of 0.4.
  engine::Vec3 startScale{1, 1, 1}, endScale{0, 1, 1};
  engine::Ref<engine::Transform> graphicsHolder;
  // Whole steps from the player's torque input while strapped, any value from -1 to 1 in random
  // flight.
  float input = 0;
  float force = 60;
  // Degrees counted from the world's x axis, not from the pack's own tilt.
  float forceAngle = 60;
  float torqueModifier = 5;
  float targetAngularDrag = 1;
  // Thrust adds force only below this speed; it does not slow a faster body.
  float maxRbVelocityMagnitude = 8;
  std::array<float, kLimbs> cachedLimbsAngularDrags{};
  std::vector<engine::Ref<engine::ParticleSystem>> effects;
  engine::Ref<engine::AudioSource> audioSource;
  float audioSourceVolume = 0.5f;
  std::vector<engine::Ref<SPController>> grabedControllers;
  // Set by the player's release or a restart and stops strapped thrust, whereas used is set by the
  // release alone and permits random flight.
  bool ungrabed = false;
  bool used = false;
  bool isCameraFollowing = false;
  // Must start true, so that the first switch-off in Awake is not skipped as no change.
  bool effectsActive = true;
  float lastRandomJetpackDirectionTime = 0;
  // The authored force, copied in Awake before random flight changes force.
  float beforeEndUseForce = 0;

  void EquipOnStickmanController(SController* stickman);
  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb& grabLimb) override;
  void ActivateEffects(bool activate);
  void OnFuelExpire();
  void OnInGameRestart(const OnInGameRestartEvent& e);
  bool FuelIsZero();
  // Used fraction of the tank, 0 full .. 1 empty.
  float UsedFraction() const;

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<JetpackController> f) {
    f("rb", &JetpackController::rb)("grabObject", &JetpackController::grabObject)("maxFuel", &JetpackController::maxFuel)(
        "indicatorColor", &JetpackController::indicatorColor)("indicatorSprite", &JetpackController::indicatorSprite)(
        "indicatorTransform", &JetpackController::indicatorTransform)("startScale", &JetpackController::startScale)(
        "endScale", &JetpackController::endScale)("graphicsHolder", &JetpackController::graphicsHolder)(
        "force", &JetpackController::force)("forceAngle", &JetpackController::forceAngle)(
        "torqueModifier", &JetpackController::torqueModifier)(
        "targetAngularDrag", &JetpackController::targetAngularDrag)(
        "maxRbVelocityMagnitude", &JetpackController::maxRbVelocityMagnitude)("effects", &JetpackController::effects)(
        "audioSource", &JetpackController::audioSource)("audioSourceVolume", &JetpackController::audioSourceVolume);
  }

 private:
  void RandomFlight();
  void Thrust();
  void UpdateGauge();
  void RestoreDrags();
  void SetGripLayer(int layer);
  engine::Ref<SPController> dragsOf_;  // the ragdoll whose drags are cached
};
