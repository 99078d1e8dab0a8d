#pragma once
// A chain of anchor points a walker body travels along; the stickman holds a
// handle on the walker and rides it from anchor to anchor.
#include <vector>

#include "character/seams/IGrabListener.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

class OnInGameRestartEvent;

namespace Karnwood::Map {

struct ZiplineAnchor {
  engine::Ref<engine::Transform> t;
  engine::Ref<engine::Rigidbody> rb;
  engine::Ref<engine::Collider> col;
  int previous = -1;  // indices in the chain, -1 for none
  int next = -1;
  engine::Vec3 localPosition;  // relative to the holder
  engine::Quat nextAnchorRotation;
  bool isLast = false;
};

class Zipline : public engine::Component, public IGrabListener {
 public:
  std::vector<ZiplineAnchor> anchors;
  engine::Ref<engine::Transform> anchorsHolder;
  engine::Ref<engine::Transform> connectionsHolder;
  engine::Ref<engine::Object> connectionTemplate;
  engine::Ref<engine::Rigidbody> ziplineWalker;
  engine::Ref<engine::Transform> ziplineWalkerT;
  engine::Ref<engine::ConfigurableJoint> walker;
  engine::Ref<engine::Rigidbody> ziplineGrab;
  bool restartZipline = true;
  float ziplineGrabRebuildRotationOffset = 270;
  float ziplineSwitchDstThreshold = 0.05f;
  float updateRate = 0.1f;
  bool activateOnGrab = false;
  float lastUpdateTime = 0;
  int currentWalkerConnection = 0;
  float lastWalkerSqrDistance = 0;
  bool leftSwitchZone = false;

  void Awake() override;
  void Update() override;
  void OnGrab(GrabLimb& grabLimb, engine::Rigidbody* connectionRb) override;
  void OnUngrab(GrabLimb&) override {}
  void Rebuild();
  void SwitchToNextAnchor();
  void SwitchToPreviousAnchor();
  void OnLevelRestart(const OnInGameRestartEvent& e);

  static void Describe(engine::Fields<Zipline> f) {
    f("anchorsHolder", &Zipline::anchorsHolder)("connectionsHolder", &Zipline::connectionsHolder)(
        "connectionTemplate", &Zipline::connectionTemplate)("ziplineWalker", &Zipline::ziplineWalker)(
        "ziplineWalkerT", &Zipline::ziplineWalkerT)("walker", &Zipline::walker)("ziplineGrab", &Zipline::ziplineGrab)(
        "restartZipline", &Zipline::restartZipline)(
        "ziplineGrabRebuildRotationOffset", &Zipline::ziplineGrabRebuildRotationOffset)(
        "ziplineSwitchDstThreshold", &Zipline::ziplineSwitchDstThreshold)("updateRate", &Zipline::updateRate)(
        "activateOnGrab", &Zipline::activateOnGrab);
  }

 private:
  // Every configurable joint on the walker now hangs on anchor k.
  void ConnectWalker(int k);
  // The walker at anchor k, its speed kept along `heading`; that anchor's
  // collider comes on half a second later.
  void PutWalkerOn(int k, engine::Vec3 heading);
  std::vector<engine::RoutineHandle> colliderRoutines_;
};

}  // namespace Karnwood::Map
