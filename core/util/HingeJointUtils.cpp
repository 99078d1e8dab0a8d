#include "core/util/HingeJointUtils.h"

#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

namespace {
JointLimitsStruct ToRecord(const engine::JointLimits& l) {
  return {l.min, l.max, l.bounciness, l.bounceMinVelocity, l.contactDistance};
}
JointMotorStruct ToRecord(const engine::JointMotor& m) {
  JointMotorStruct r;
  r.targetVelocity = m.targetVelocity;
  r.force = m.force;
  r.freeSpin = m.freeSpin;
  return r;
}
JointSpringStruct ToRecord(const engine::JointSpring& s) {
  JointSpringStruct r;
  r.spring = s.spring;
  r.damper = s.damper;
  r.targetPosition = s.targetPosition;
  return r;
}
engine::JointLimits ToJoint(const JointLimitsStruct& l) {
  engine::JointLimits r;
  r.min = l.min;
  r.max = l.max;
  r.bounciness = l.bounciness;
  r.bounceMinVelocity = l.bounceMinVelocity;
  r.contactDistance = l.contactDistance;
  return r;
}
engine::JointMotor ToJoint(const JointMotorStruct& m) {
  engine::JointMotor r;
  r.targetVelocity = m.targetVelocity;
  r.force = m.force;
  r.freeSpin = m.freeSpin;
  return r;
}
engine::JointSpring ToJoint(const JointSpringStruct& s) {
  engine::JointSpring r;
  r.spring = s.spring;
  r.damper = s.damper;
  r.targetPosition = s.targetPosition;
  return r;
}
}  // namespace

HingeJointSettings HingeJointUtils::GetSettings(const engine::HingeJoint* hj) {
  HingeJointSettings s;
  if (!hj) {
    Log::Error("HingeJointUtils.GetSettings: no hinge joint");
    return s;
  }
  s.anchor = hj->anchor;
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
  s.limits = ToRecord(hj->limits);
  s.massScale = hj->massScale;
  s.motor = ToRecord(hj->motor);
  s.spring = ToRecord(hj->spring);
  s.useLimits = hj->useLimits;
  s.useMotor = hj->useMotor;
  s.useSpring = hj->useSpring;
  s.velocity = hj->velocity();
  return s;
}

engine::HingeJoint* HingeJointUtils::GetJoint(engine::Rigidbody* target, const HingeJointSettings& settings) {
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
  hj->connectedBody = settings.connectedBody;
  hj->connectedMassScale = settings.connectedMassScale;
  hj->enablePreprocessing = settings.enablePreprocessing;
  hj->enableCollision = settings.enableCollision;
  hj->limits = ToJoint(settings.limits);
  hj->massScale = settings.massScale;
  hj->motor = ToJoint(settings.motor);
  hj->spring = ToJoint(settings.spring);
  hj->useLimits = settings.useLimits;
  hj->useMotor = settings.useMotor;
  hj->useSpring = settings.useSpring;
  return hj;
}

HingeJointSettings HingeJointUtils::FromHolder(const HingeJointSettingsHolder& h) {
  HingeJointSettings s;
  s.anchor = h.anchor;
  s.angle = h.angle;
  s.autoConfigureConnectedAnchor = h.autoConfigureConnectedAnchor;
  s.axis = h.axis;
  s.breakForce = h.breakForce;
  s.breakTorque = h.breakTorque;
  s.connectedAnchor = h.connectedAnchor;
  s.connectedMassScale = h.connectedMassScale;
  s.currentForce = h.currentForce;
  s.currentTorque = h.currentTorque;
  s.enablePreprocessing = h.enablePreprocessing;
  s.enableCollision = h.enableCollision;
  s.limits = h.limits;
  s.massScale = h.massScale;
  s.motor = h.motor;
  s.spring = h.spring;
  s.useLimits = h.useLimits;
  s.useMotor = h.useMotor;
  s.useSpring = h.useSpring;
  s.velocity = h.velocity;
  return s;
}

engine::HingeJoint* HingeJointUtils::GetJoint(engine::Rigidbody* target, const HingeJointSettingsHolder& holder) {
  return GetJoint(target, FromHolder(holder));
}
