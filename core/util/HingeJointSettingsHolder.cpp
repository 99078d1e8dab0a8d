/*
 * Lists the fields of the hinge-joint records by name for the engine's reflection and registers
 * the asset type built on them. The limits, motor and spring records each describe themselves, and
 * the joint's field set then names them as single members. The asset's own Describe forwards to
 * that field set, so one list covers both.
 */
#include "core/util/HingeJointSettingsHolder.h"

void JointLimitsStruct::Describe(engine::Fields<JointLimitsStruct> f) {
  f("min", &JointLimitsStruct::min)("max", &JointLimitsStruct::max)("bounciness", &JointLimitsStruct::bounciness)(
      "bounceMinVelocity", &JointLimitsStruct::bounceMinVelocity)("contactDistance", &JointLimitsStruct::contactDistance);
}
void JointMotorStruct::Describe(engine::Fields<JointMotorStruct> f) {
  f("force", &JointMotorStruct::force)("freeSpin", &JointMotorStruct::freeSpin)("targetVelocity",
                                                                                 &JointMotorStruct::targetVelocity);
}
void JointSpringStruct::Describe(engine::Fields<JointSpringStruct> f) {
  f("damper", &JointSpringStruct::damper)("spring", &JointSpringStruct::spring)("targetPosition",
                                                                                 &JointSpringStruct::targetPosition);
}
// Reflection learns of a field only through this list, so a field added to the struct needs an
// entry here as well. The measured values (angle, forces, velocity) are listed beside the writable
// settings.
void HingeJointFields::Describe(engine::Fields<HingeJointFields> f) {
  using H = HingeJointFields;
  f("anchor", &H::anchor)("angle", &H::angle)("autoConfigureConnectedAnchor", &H::autoConfigureConnectedAnchor)(
      "axis", &H::axis)("breakForce", &H::breakForce)("breakTorque", &H::breakTorque)(
      "connectedAnchor", &H::connectedAnchor)("connectedMassScale", &H::connectedMassScale)(
      "currentForce", &H::currentForce)("currentTorque", &H::currentTorque)(
      "enablePreprocessing", &H::enablePreprocessing)("enableCollision", &H::enableCollision)("limits", &H::limits)(
      "massScale", &H::massScale)("motor", &H::motor)("spring", &H::spring)("useLimits", &H::useLimits)(
      "useMotor", &H::useMotor)("useSpring", &H::useSpring)("velocity", &H::velocity);
}

#include "engine/Asset.h"
TUMBLER_ASSET(HingeJointSettingsHolder);
