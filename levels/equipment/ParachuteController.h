#pragma once
// The parachute: canopy pieces above a handle. Rays cast straight up from
// below the canopy lift the first piece each one meets, so a level canopy
// rises evenly and a tilted one turns; the player's rotate buttons steer it
// while one of the player's hands holds the handle.
#include <vector>

#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/physics/Rigidbody.h"

struct GrabLimb;

class ParachuteController : public engine::Component, public IGrabListener {
 public:
  std::vector<engine::Ref<engine::Rigidbody>> canvases;
  engine::Ref<engine::Transform> middle;
  engine::Ref<engine::Rigidbody> handle;
  std::vector<engine::Ref<engine::Transform>> ropeAnchors, ropes;
  engine::Ref<engine::Transform> ropeTargetAnchor;
  float controllForce = 20;
  float upForce = 10;
  float upForceCheckDst = 0.1f;
  int raysCount = 20;
  int parachuteMask = 0;
  float startUpForce = 5;
  float maxUpForceMagnitudePercent = 0.5f;
  float maxUpForceMagnitudeChangeTimer = 1;
  float upForceInfoUpdateRate = 0.1f;
  // The hands holding the handle, by their bodies: a ragdoll gone since drops out.
  std::vector<engine::Ref<engine::Rigidbody>> grabedLimbs;
  bool playerIsGrabed = false;

  void Initialize();
  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb& grabLimb) override;
  void DrawRopes();
  // One step of lift: every ray that meets a canopy piece pushes it up.
  void ApplyLift();
  void Steer();

  void Start() override { Initialize(); }
  void Update() override { DrawRopes(); }
  void FixedUpdate() override;

  static void Describe(engine::Fields<ParachuteController> f) {
    f("canvases", &ParachuteController::canvases)("middle", &ParachuteController::middle)(
        "handle", &ParachuteController::handle)("ropeAnchors", &ParachuteController::ropeAnchors)(
        "ropes", &ParachuteController::ropes)("ropeTargetAnchor", &ParachuteController::ropeTargetAnchor)(
        "controllForce", &ParachuteController::controllForce)("upForce", &ParachuteController::upForce)(
        "upForceCheckDst", &ParachuteController::upForceCheckDst)("raysCount", &ParachuteController::raysCount)(
        "parachuteMask", &ParachuteController::parachuteMask)("startUpForce", &ParachuteController::startUpForce)(
        "maxUpForceMagnitudePercent", &ParachuteController::maxUpForceMagnitudePercent)(
        "maxUpForceMagnitudeChangeTimer", &ParachuteController::maxUpForceMagnitudeChangeTimer)(
        "upForceInfoUpdateRate", &ParachuteController::upForceInfoUpdateRate);
  }

 private:
  void ScheduleLiftChange();
  static bool IsPlayersHand(const engine::Ref<engine::Rigidbody>& hand);
  bool warnedBodiless_ = false;
};
