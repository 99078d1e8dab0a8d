#pragma once
// The grappling hook: a rope shot along the torso from the hands. The base
// anchor goes where the shot hit; the rope is a hinge from the last anchor to
// a handle welded to the right forearm. While swinging it wraps round corners
// and unwraps on the way back; while the hand holds the handle it reels.
#include <vector>

#include "core/util/HingeJointSettings.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "character/ragdoll/SPController.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/LineRenderer.h"
#include "levels/transitions/GrabListener.h"
#include "levels/equipment/HookRopeAnchor.h"

class OnInGameRestartEvent;

class HookController : public engine::Component {
 public:
  engine::Ref<SPController> p;
  int ropeBendMask = 0;
  float maxRopeDistance = 20;
  float ropeRadius = 0.2f;
  float minAnchorsDst = 0.1f;
  float sphereCheckFrequency = 0.2f;
  float grabNonBendingZone = 1;
  float hookGrabJointBreakForce = 20000;
  float lengthChangeSpeed = 3;
  float minRopePieceLength = 0.3f;
  engine::Ref<engine::Object> hookHandleTemplate, ropeAnchorTemplate, baseRopeAnchorTemplate;
  HingeJointSettings hjs;
  engine::Ref<engine::LineRenderer> line;

  float toAnchorLength = 0, totalRopeLength = 0;
  engine::Ref<engine::Rigidbody> hookHandle;
  engine::Ref<engine::Transform> hookHandleRopeAnchor;
  engine::Ref<engine::HingeJoint> hookConnection;
  engine::Ref<GrabListener> hookGrabListener;
  engine::Ref<engine::FixedJoint> cachedFixedJoint;
  std::vector<HookRopeAnchor> anchors;
  int ropeMotionDirection = 0;
  engine::Vec3 lastRopeDirection;
  bool isActive = false;
  bool grabActived = false;

  bool CreateRope();
  void ChangeHookLength(int direction);
  void UngrabHook();
  void OnUngrab();
  // The player pressed ungrab: a rope no hand holds lets go with it.
  void OnPlayerUngrab();
  engine::Vec3 GetRopeLaunchDirection() const;
  engine::Vec3 GetHandsMiddlePosition() const;
  void CheckBending();
  void DrawRope();

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<HookController> f) {
    f("p", &HookController::p)("ropeBendMask", &HookController::ropeBendMask)(
        "maxRopeDistance", &HookController::maxRopeDistance)("ropeRadius", &HookController::ropeRadius)(
        "minAnchorsDst", &HookController::minAnchorsDst)("sphereCheckFrequency", &HookController::sphereCheckFrequency)(
        "grabNonBendingZone", &HookController::grabNonBendingZone)(
        "hookGrabJointBreakForce", &HookController::hookGrabJointBreakForce)(
        "lengthChangeSpeed", &HookController::lengthChangeSpeed)(
        "minRopePieceLength", &HookController::minRopePieceLength)(
        "hookHandleTemplate", &HookController::hookHandleTemplate)(
        "ropeAnchorTemplate", &HookController::ropeAnchorTemplate)(
        "baseRopeAnchorTemplate", &HookController::baseRopeAnchorTemplate)("hjs", &HookController::hjs)(
        "line", &HookController::line);
  }

 private:
  void Relink();
  void DropLastAnchor();
  bool HandHoldsHandle() const;
  void OnInGameRestart(const OnInGameRestartEvent& e);
  int ungrabHandler_ = 0;
  engine::Ref<GrabListener> subscribed_;
  bool welded_ = false;  // a weld was made for the current shot
};
