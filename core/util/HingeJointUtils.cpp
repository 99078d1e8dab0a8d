/*
 * Moves hinge settings between three forms: a live joint, a plain settings value and an authored
 * asset. Reading a joint fills the value field by field; building goes the other way and adds a
 * hinge component to the target body's object. An asset is first turned into a settings value, so
 * both ways of building end in the same code. A new setting therefore has to be added to the
 * reading and the building side alike.
 */
#include "core/util/HingeJointUtils.h"

#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace {
// The joint's own records and their asset twins share field names, so one
// copy serves both ways.
template <typename To, typename From>
To Limits(const From& l) {
  // Starts from the target type's defaults, so a field left out of this list would silently keep
  // its default instead of the source's value.
  To r;
  r.min = l.min;
  r.max = l.max;
  r.bounciness = l.bounciness;
  r.bounceMinVelocity = l.bounceMinVelocity;
  r.contactDistance = l.contactDistance;
  return r;
}
template <typename To, typename From>
To Motor(const From& m) {
  To r;
  r.targetVelocity = m.targetVelocity;
  r.force = m.force;
  r.freeSpin = m.freeSpin;
  return r;
}
template <typename To, typename From>
To Spring(const From& s) {
  To r;
  r.spring = s.spring;
  r.damper = s.damper;
  r.targetPosition = s.targetPosition;
  return r;
}
}  // namespace

HingeJointSettings HingeJointUtils::GetSettings(const engine::HingeJoint* hj) {
  // A null joint yields these untouched defaults, which look like ordinary settings; only the log
  // line tells the two cases apart.
  HingeJointSettings s;
  if (!hj) {
    Log::Error("HingeJointUtils.GetSettings: no hinge joint");
    return s;
  }
  s.anchor = hj->anchor;
  // Angle, forces and velocity come from calls rather than fields: they are the joint's state at
  // this moment, and GetJoint does not write them back.
  s.angle = hj->angle();
  s.autoConfigureConnectedAnchor = hj->autoConfigureConnectedAnchor;
  s.axis = hj->axis;
  s.breakForce = hj->breakForce;
  s.breakTorque = hj->breakTorque;
  s.connectedAnchor = hj->connectedAnchor;
  s.connectedBody = hj->connectedBody;
  s.connectedMassScale = hj->connectedMassScale;
  s.currentForce = hj->currentForce();
  s.currentTorque = hj->currentTorque();
  s.enablePreprocessing = hj->enablePreprocessing;
  s.enableCollision = hj->enableCollision;
  s.limits = Limits<JointLimitsStruct>(hj->limits);
  s.massScale = hj->massScale;
  s.motor = Motor<JointMotorStruct>(hj->motor);
  s.spring = Spring<JointSpringStruct>(hj->spring);
  s.useLimits = hj->useLimits;
  s.useMotor = hj->useMotor;
  s.useSpring = hj->useSpring;
  s.velocity = hj->velocity();
  return s;
}

engine::HingeJoint* HingeJointUtils::GetJoint(engine::Rigidbody* target, const HingeJointSettings& settings) {
  // Both checks come before anything is added, so a failed call leaves no half-configured joint
  // behind.
  if (!target || !target->gameObject()) {
    Log::Error("HingeJointUtils.GetJoint: no target body");
    return nullptr;
  }
  auto* hj = target->gameObject()->AddComponent<engine::HingeJoint>();
  // The joint is built at the next physics step, after all of these are set.
  hj->anchor = settings.anchor;
  hj->autoConfigureConnectedAnchor = settings.autoConfigureConnectedAnchor;
  hj->axis = settings.axis;
  hj->breakForce = settings.breakForce;
  hj->breakTorque = settings.breakTorque;
  hj->connectedAnchor = settings.connectedAnchor;
  // Settings that came from an asset carry the default reference here, since the asset has no body
  // to name.
  hj->connectedBody = settings.connectedBody;
  hj->connectedMassScale = settings.connectedMassScale;
  hj->enablePreprocessing = settings.enablePreprocessing;
  hj->enableCollision = settings.enableCollision;
  hj->limits = Limits<engine::JointLimits>(settings.limits);
  hj->massScale = settings.massScale;
  hj->motor = Motor<engine::JointMotor>(settings.motor);
  hj->spring = Spring<engine::JointSpring>(settings.spring);
  hj->useLimits = settings.useLimits;
  hj->useMotor = settings.useMotor;
  hj->useSpring = settings.useSpring;
  return hj;
}

HingeJointSettings HingeJointUtils::FromHolder(const HingeJointSettingsHolder& h) {
  HingeJointSettings s;
  // Assigns only the shared base part, so fields added to HingeJointFields are carried over
  // without a change here, and connectedBody keeps its default.
  static_cast<HingeJointFields&>(s) = h;
  return s;
}

engine::HingeJoint* HingeJointUtils::GetJoint(engine::Rigidbody* target, const HingeJointSettingsHolder& holder) {
  return GetJoint(target, FromHolder(holder));
}
