#pragma once
// One hand of the ragdoll and what it holds.
#include <string>

#include "character/ragdoll/GrabLimbState.h"
#include "character/seams/IGrabListener.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

namespace engine {
class Rigidbody;
class Transform;
class HingeJoint;
}  // namespace engine

struct GrabLimb {
  engine::Ref<engine::Rigidbody> limb;
  engine::Ref<engine::Transform> grabPoint;
  std::string limbName;
  engine::Ref<engine::HingeJoint> connectionHJ;
  float lastGrabTime = -1000;
  engine::Ref<engine::Transform> lastGrabObject;
  GrabLimbState state = GrabLimbState::none;
  // Weak: a listener destroyed while held is simply not told.
  engine::Ref<IGrabListener> lastGrabListener;

  static void Describe(engine::Fields<GrabLimb> f);
};
