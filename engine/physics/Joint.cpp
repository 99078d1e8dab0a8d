/*
 * Joins two bodies, or a body and the world, through Bullet's six-axis spring constraint, and maps
 * hinge, fixed and configurable settings onto its axes. Build remakes the constraint when its
 * bodies, anchors or axes change, and Apply then passes on the settings. AfterStep reads the
 * forces the solver used and marks the joint broken when they are too high. A configurable joint
 * also bounds its springs in CapDrives and pulls a drifted body back in Project. Everything rests
 * on `built_`, which stays empty until the bodies exist in Bullet.
 */
#include "engine/physics/Joint.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
// The constraint measures the connected body against this one; the API
// measures this body against the connected one, so angles, angular limits and
// all motor targets change sign on the way in.
namespace {
// The constraint numbers its axes 0 to 2 for movement along x, y and z, and 3 to 5 for turning
// about them.
constexpr int kAngZ = 5;

float Rad(float deg) { return deg * kDeg2Rad; }

// Bullet reads equal limits as locked and a lower limit above the upper one as free, hence 1 and
// -1.
void SetAxisMotion(btGeneric6DofSpring2Constraint* c, int axis, ConfigurableJointMotion m, float lo, float hi) {
  switch (m) {
    case ConfigurableJointMotion::Locked: c->setLimit(axis, 0, 0); break;
    case ConfigurableJointMotion::Limited: c->setLimit(axis, lo, hi); break;
    case ConfigurableJointMotion::Free: c->setLimit(axis, 1, -1); break;
  }
}
}  // namespace

Joint::Joint() = default;

Joint::~Joint() {
  if (registered_)
    if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

void Joint::Describe(engine::Fields<Joint> f) {
  f("connectedBody", &Joint::connectedBody)("anchor", &Joint::anchor)("axis", &Joint::axis)(
      "autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor)("connectedAnchor",
                                                                             &Joint::connectedAnchor)(
      "breakForce", &Joint::breakForce)("breakTorque", &Joint::breakTorque)("enableCollision",
                                                                            &Joint::enableCollision)(
      "enablePreprocessing", &Joint::enablePreprocessing)("massScale", &Joint::massScale)(
      "connectedMassScale", &Joint::connectedMassScale);
}

void Joint::OnEnable() {
  registered_ = true;
  PhysicsWorld::Get().Add(this);
}

void Joint::OnDisable() {
  registered_ = false;
  if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

void Joint::OnDestroy() {
  if (registered_)
    if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
  // Cleared so the destructor doesn't remove the joint a second time.
  registered_ = false;
}

Rigidbody* Joint::body() const { return gameObject() ? gameObject()->GetComponent<Rigidbody>() : nullptr; }

btGeneric6DofSpring2Constraint* Joint::constraint() const { return built_ ? built_->c.get() : nullptr; }

Quat Joint::FrameRotation() const {
  // The hinge turns about the frame's z axis.
  return Quat::FromToRotation(Vec3::forward(), axis.sqrMagnitude() > 0 ? axis.normalized() : Vec3::forward());
}

// Builds a right-handed frame with x along `axis` and y along the part of `secondaryAxis` that is
// square to it.
Quat ConfigurableJoint::FrameRotation() const {
  Vec3 x = axis.sqrMagnitude() > 0 ? axis.normalized() : Vec3::right();
  Vec3 y = secondaryAxis - x * Vec3::Dot(secondaryAxis, x);
  // A secondary axis that is zero or parallel to x leaves nothing for y, so world up stands in, or
  // world right when x is nearly vertical. For x = (0, 1, 0) that gives y = (1, 0, 0).
  if (y.sqrMagnitude() < 1e-8f) y = std::fabs(x.y) < 0.9f ? Vec3::up() - x * x.y : Vec3::right() - x * x.x;
  y = y.normalized();
  Vec3 z = Vec3::Cross(x, y);
  // The arguments go row by row, which puts the three axes in the columns.
  btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
  btQuaternion q;
  m.getRotation(q);
  return FromBt(q);
}

// The Bullet world keeps a plain pointer to the constraint, so it must be taken out there before
// it is freed.
void Joint::Release() {
  if (!built_) return;
  if (built_->c)
    if (auto* w = PhysicsWorld::Existing()) w->bt()->removeConstraint(built_->c.get());
  built_.reset();
}

// Cheap to call repeatedly: it returns early while the bodies and the key are unchanged, and
// otherwise drops the old constraint and tries to make a new one. A broken or disabled joint is
// left alone.
void Joint::Build() {
  if (broken_ || !registered_) return;
  Rigidbody* other = connectedBody.get();
  // Tells a destroyed connected body from one that was never set; the second means the joint holds
  // to the world.
  bool connectedGone = connectedBody.unsafe_ptr() != nullptr && !other;
  // Checked every step, so the key is built on the stack.
  float key[16] = {anchor.x, anchor.y, anchor.z, axis.x, axis.y, axis.z, autoConfigureConnectedAnchor ? 1.0f : 0.0f,
                   enableCollision ? 1.0f : 0.0f};
  size_t n = 8;
  // In automatic mode Build writes connectedAnchor itself, so having it in the key could cause
  // needless rebuilds. With it 11 of the 16 slots are used, which leaves 5 for FrameKey.
  if (!autoConfigureConnectedAnchor) key[n++] = connectedAnchor.x, key[n++] = connectedAnchor.y, key[n++] = connectedAnchor.z;
  n += FrameKey(key + n);
  auto sameKey = [&] { return built_->key.size() == n && std::equal(key, key + n, built_->key.begin()); };
  if (built_ && built_->connected == other && built_->c && sameKey()) return;
  Rigidbody* own = body();
  // Comes before the checks below, so a joint that can no longer be made doesn't keep its old
  // constraint.
  Release();
  if (!own || !own->built() || !own->built()->body) {
    return;  // waits for its body
  }
  if (connectedGone) return;  // connected body destroyed: the joint holds nothing
  if (other == own) {
    if (!warnedSelf_) LogWarning("Physics: joint on '" + name() + "' connects its body to itself; ignored");
    warnedSelf_ = true;
    return;
  }
  // Returns with nothing built, so a later call tries again once the other body is ready.
  if (other && (!other->built() || !other->built()->body)) return;
  if (!anchor.IsFinite() || !axis.IsFinite() || !connectedAnchor.IsFinite()) {
    LogWarning("Physics: joint on '" + name() + "' has a non-finite anchor or axis; ignored");
    return;
  }
  // A new Built has no applied settings yet, so the Apply below finds a difference and passes
  // everything on.
  built_ = std::make_unique<Built>();
  built_->key.assign(key, key + n);
  built_->own = own;
  built_->connected = other;
  btRigidBody* rbB = own->built()->body.get();
  // Bullet's shared fixed body stands for the world, and its frame is then plain world space.
  btRigidBody* rbA = other ? other->built()->body.get() : &btTypedConstraint::getFixedBody();
  Vec3 scaleB = transform()->lossyScale();
  // Bullet bodies carry no scale, so the anchor is scaled by hand: 1 at scale 2 lies 2 from the
  // origin.
  btTransform frameB(ToBt(FrameRotation()), ToBt(Vec3::Scale(anchor, scaleB)));
  btTransform worldFrame = rbB->getWorldTransform() * frameB;
  btTransform frameA;
  btTransform poseA = other ? rbA->getWorldTransform() : btTransform::getIdentity();
  if (autoConfigureConnectedAnchor) {
    // Places the other side's frame exactly on this one, so the joint starts with no error to
    // correct.
    frameA = poseA.inverse() * worldFrame;
    Vec3 sa = other ? other->transform()->lossyScale() : Vec3::one();
    Vec3 o = FromBt(frameA.getOrigin());
    // Stored without the other body's scale; an axis with zero scale gets 0 instead of a division
    // by zero.
    connectedAnchor = {sa.x ? o.x / sa.x : 0, sa.y ? o.y / sa.y : 0, sa.z ? o.z / sa.z : 0};
  } else {
    Vec3 sa = other ? other->transform()->lossyScale() : Vec3::one();
    // Only the direction comes from the present pose, which makes the pose at build time the zero
    // angle. The position comes from connectedAnchor, so anchors that lie apart are pulled
    // together by the solver.
    frameA.setBasis(poseA.getBasis().transpose() * worldFrame.getBasis());
    frameA.setOrigin(ToBt(Vec3::Scale(connectedAnchor, sa)));
  }
  built_->a = rbA;
  built_->b = rbB;
  built_->c = std::make_unique<btGeneric6DofSpring2Constraint>(*rbA, *rbB, frameA, frameB, RO_XYZ);
  auto* c = built_->c.get();
  // Bullet writes the forces it applied to this address and AfterStep reads them there, so the
  // storage must last as long as the constraint is stepped.
  c->setJointFeedback(&built_->feedback);
  c->enableFeedback(true);
  // Starts with all six axes locked; a hinge then changes only its own axis and relies on the
  // other five staying so.
  for (int i = 0; i < 6; ++i) c->setLimit(i, 0, 0);
  Apply();
  // Bullet's flag means "disable collisions", the reverse of ours.
  PhysicsWorld::Get().bt()->addConstraint(c, !enableCollision);
  // A sleeping body would not respond to the new joint.
  rbB->activate(true);
  if (other) rbA->activate(true);
}

// Compares the settings with those last passed on. On a difference it stores them and wakes both
// bodies, so a resting body reacts to a new motor or limit; unchanged settings let bodies fall
// asleep.
bool Joint::WakeIfChanged(const float* settings, size_t count) {
  if (!built_) return false;
  auto& applied = built_->applied;
  if (applied.size() == count && std::equal(settings, settings + count, applied.begin())) return false;
  applied.assign(settings, settings + count);
  if (built_->a) built_->a->activate(true);
  if (built_->b) built_->b->activate(true);
  return true;
}

bool Joint::AfterStep(float dt) {
  if (!built_ || !built_->c) {
    currentForce_ = currentTorque_ = {};
    return false;
  }
  (void)dt;
  auto& fb = built_->feedback;
  Vec3 force = FromBt(fb.m_appliedForceBodyB);
  // Torque about the anchor, not about the body's centre.
  btVector3 anchorW = built_->b->getWorldTransform() * built_->c->getFrameOffsetB().getOrigin();
  btVector3 lever = anchorW - built_->b->getCenterOfMassPosition();
  // Takes out the share the force causes through its lever arm. With a lever of (1, 0, 0), a force
  // of (0, 10, 0) and a reported torque of (0, 0, 10), nothing is left at the anchor.
  Vec3 torque = FromBt(fb.m_appliedTorqueBodyB - lever.cross(fb.m_appliedForceBodyB));
  currentForce_ = force;
  currentTorque_ = torque;
  if (force.magnitude() > breakForce || torque.magnitude() > breakTorque) {
    // Keeps Build from making the joint again. The constraint itself is still in place here, and
    // the true result tells the caller about the break.
    broken_ = true;
    return true;
  }
  return false;
}

// ---------------- hinge ----------------
void HingeJoint::Describe(engine::Fields<HingeJoint> f) {
  Joint::Describe(f);
  f("limits", &HingeJoint::limits)("spring", &HingeJoint::spring)("motor", &HingeJoint::motor)(
      "useLimits", &HingeJoint::useLimits)("useSpring", &HingeJoint::useSpring)("useMotor", &HingeJoint::useMotor);
}

// Limits, spring and motor are passed on only when changed. Bounce and the free-spin force depend
// on the present speed, so they are worked out on every call.
void HingeJoint::Apply() {
  auto* c = constraint();
  if (!c) return;
  const float s[] = {useLimits ? 1.f : 0.f, limits.min, limits.max, limits.bounciness, limits.bounceMinVelocity,
                     useSpring ? 1.f : 0.f, spring.spring, spring.damper, spring.targetPosition, useMotor ? 1.f : 0.f,
                     motor.targetVelocity, motor.force, motor.freeSpin ? 1.f : 0.f};
  if (WakeIfChanged(s, std::size(s))) {
    if (useLimits) {
      float lo = std::min(limits.min, limits.max), hi = std::max(limits.min, limits.max);
      // The sign change swaps the ends: limits of -30 to 90 become -90 to 30.
      c->setLimit(kAngZ, Rad(-hi), Rad(-lo));
    } else {
      c->setLimit(kAngZ, 1, -1);
    }
    c->enableSpring(kAngZ, useSpring);
    if (useSpring) {
      c->setStiffness(kAngZ, std::max(0.0f, spring.spring));
      c->setDamping(kAngZ, std::max(0.0f, spring.damper));
      c->setEquilibriumPoint(kAngZ, Rad(-spring.targetPosition));
    }
    c->enableMotor(kAngZ, useMotor);
    if (useMotor) {
      c->setTargetVelocity(kAngZ, -Rad(motor.targetVelocity));  // the constraint's motor turns the other way
      c->setMaxMotorForce(kAngZ, std::max(0.0f, motor.force));
    }
  }
  float bounce = useLimits ? Mathf::Clamp01(limits.bounciness) : 0.0f;
  // The speed is computed only for the two features that need it.
  bool needSpeed = bounce > 0 || (useMotor && motor.freeSpin);
  float v = needSpeed ? velocity() : 0.0f;
  // A limit met slower than the bounce threshold stops dead instead of
  // chattering on it.
  if (bounce > 0 && std::fabs(v) < limits.bounceMinVelocity) bounce = 0;
  c->setBounce(kAngZ, bounce);
  if (useMotor && motor.freeSpin) {
    // Free spin: the motor drives but never brakes.
    float target = motor.targetVelocity;
    // With a target of 100, a speed of 120 gets no motor force and 80 gets all of it; for a target
    // of -100, a speed of -120 counts as ahead.
    bool ahead = (target >= 0 && v >= target) || (target < 0 && v <= target);
    c->setMaxMotorForce(kAngZ, ahead ? 0.0f : std::max(0.0f, motor.force));
  }
}

float HingeJoint::angle() const {
  auto* c = constraint();
  if (!c) return 0;
  // Refreshes the angles from the bodies' current poses; without it the result could date from the
  // last solve.
  c->calculateTransforms();
  return -c->getAngle(2) * kRad2Deg;
}

// Gives this body's spin relative to the connected one about the hinge axis, in degrees per
// second. Taking b minus a already matches the API's direction, so no sign change is needed,
// unlike in angle().
float HingeJoint::velocity() const {
  auto* c = constraint();
  if (!c) return 0;
  btVector3 axisW = built_->b->getWorldTransform().getBasis() * c->getFrameOffsetB().getBasis().getColumn(2);
  btVector3 rel = built_->b->getAngularVelocity() - built_->a->getAngularVelocity();
  return rel.dot(axisW) * kRad2Deg;
}

// ---------------- fixed ----------------
void FixedJoint::Describe(engine::Fields<FixedJoint> f) { Joint::Describe(f); }

// There is nothing to compare, so the same locks are written on each call and no body is woken.
void FixedJoint::Apply() {
  auto* c = constraint();
  if (!c) return;
  for (int i = 0; i < 6; ++i) c->setLimit(i, 0, 0);
}

// ---------------- configurable ----------------
void ConfigurableJoint::Describe(engine::Fields<ConfigurableJoint> f) {
  Joint::Describe(f);
  f("secondaryAxis", &ConfigurableJoint::secondaryAxis)("xMotion", &ConfigurableJoint::xMotion)(
      "yMotion", &ConfigurableJoint::yMotion)("zMotion", &ConfigurableJoint::zMotion)(
      "angularXMotion", &ConfigurableJoint::angularXMotion)("angularYMotion", &ConfigurableJoint::angularYMotion)(
      "angularZMotion", &ConfigurableJoint::angularZMotion)("targetPosition", &ConfigurableJoint::targetPosition)(
      "targetVelocity", &ConfigurableJoint::targetVelocity)("targetAngularVelocity",
                                                            &ConfigurableJoint::targetAngularVelocity)(
      "targetRotation", &ConfigurableJoint::targetRotation)("linearLimit", &ConfigurableJoint::linearLimit)(
      "lowAngularXLimit", &ConfigurableJoint::lowAngularXLimit)("highAngularXLimit",
                                                                &ConfigurableJoint::highAngularXLimit)(
      "angularYLimit", &ConfigurableJoint::angularYLimit)("angularZLimit", &ConfigurableJoint::angularZLimit)(
      "xDrive", &ConfigurableJoint::xDrive)("yDrive", &ConfigurableJoint::yDrive)("zDrive", &ConfigurableJoint::zDrive)(
      "angularXDrive", &ConfigurableJoint::angularXDrive)("angularYZDrive", &ConfigurableJoint::angularYZDrive)(
      "projectionMode", &ConfigurableJoint::projectionMode)("projectionDistance", &ConfigurableJoint::projectionDistance)(
      "projectionAngle", &ConfigurableJoint::projectionAngle);
}

namespace {
// A force limit from here up counts as unlimited, and this is also the largest motor force handed
// to Bullet.
constexpr float kNoCap = 1e30f;
}

void ConfigurableJoint::Apply() {
  auto* c = constraint();
  if (!c) return;
  // All settings that Apply passes on must be in this list, or a change to one at run time goes
  // unnoticed. The first 19 are followed by 15 drive values and 9 targets, 43 of the 64 slots.
  float s[64] = {static_cast<float>(xMotion), static_cast<float>(yMotion), static_cast<float>(zMotion),
                 static_cast<float>(angularXMotion), static_cast<float>(angularYMotion),
                 static_cast<float>(angularZMotion), linearLimit.limit, lowAngularXLimit.limit, highAngularXLimit.limit,
                 angularYLimit.limit, angularZLimit.limit, targetRotation.x, targetRotation.y, targetRotation.z,
                 targetRotation.w, linearLimit.bounciness, highAngularXLimit.bounciness, angularYLimit.bounciness,
                 angularZLimit.bounciness};
  size_t n = 19;
  for (const JointDrive* d : {&xDrive, &yDrive, &zDrive, &angularXDrive, &angularYZDrive})
    s[n++] = d->positionSpring, s[n++] = d->positionDamper, s[n++] = d->maximumForce;
  for (int i = 0; i < 3; ++i) s[n++] = targetPosition[i], s[n++] = targetVelocity[i], s[n++] = targetAngularVelocity[i];
  // A capped drive depends on where the bodies are now, so it needs new values even when no
  // setting changed.
  if (!WakeIfChanged(s, n)) {
    if (capped_) CapDrives();
    return;
  }
  float l = std::fabs(linearLimit.limit);
  SetAxisMotion(c, 0, xMotion, -l, l);
  SetAxisMotion(c, 1, yMotion, -l, l);
  SetAxisMotion(c, 2, zMotion, -l, l);
  // Negating swaps the ends here too: a low of -20 and a high of 45 become -45 to 20. The y and z
  // ranges below are symmetric and need no swap.
  SetAxisMotion(c, 3, angularXMotion, -Rad(std::max(lowAngularXLimit.limit, highAngularXLimit.limit)),
                -Rad(std::min(lowAngularXLimit.limit, highAngularXLimit.limit)));
  float ly = Rad(std::fabs(angularYLimit.limit)), lz = Rad(std::fabs(angularZLimit.limit));
  SetAxisMotion(c, 4, angularYMotion, -ly, ly);
  SetAxisMotion(c, 5, angularZMotion, -lz, lz);
  for (int i = 0; i < 3; ++i) c->setBounce(i, Mathf::Clamp01(linearLimit.bounciness));
  c->setBounce(3, Mathf::Clamp01(highAngularXLimit.bounciness));
  c->setBounce(4, Mathf::Clamp01(angularYLimit.bounciness));
  c->setBounce(5, Mathf::Clamp01(angularZLimit.bounciness));

  btVector3 euler;
  {
    btMatrix3x3 m(ToBt(targetRotation.normalized()));
    // Bullet returns the angles in z, y, x order; they are stored so that index 0 is x.
    m.getEulerZYX(euler[2], euler[1], euler[0]);
  }
  // Turning about y and about z share one drive.
  const JointDrive* drives[6] = {&xDrive, &yDrive, &zDrive, &angularXDrive, &angularYZDrive, &angularYZDrive};
  capped_ = false;
  for (int i = 0; i < 6; ++i) {
    const JointDrive& d = *drives[i];
    // A damper alone also needs the spring row, with a stiffness of 0.
    bool spring = d.positionSpring > 0 || d.positionDamper > 0;
    c->enableSpring(i, spring);
    if (spring) {
      c->setStiffness(i, std::max(0.0f, d.positionSpring));
      c->setDamping(i, std::max(0.0f, d.positionDamper));
      c->setEquilibriumPoint(i, i < 3 ? targetPosition[i] : -euler[i - 3]);
      // Remembered so that later calls with unchanged settings still reach CapDrives.
      if (d.maximumForce < kNoCap) capped_ = true;
    }
    float tv = i < 3 ? targetVelocity[i] : Rad(targetAngularVelocity[i - 3]);
    // A target speed of 0 leaves the motor off, so it doesn't act as a brake.
    bool motor = tv != 0 && d.maximumForce > 0;
    c->enableMotor(i, motor);
    if (motor) {
      c->setTargetVelocity(i, -tv);
      c->setMaxMotorForce(i, std::min(d.maximumForce, kNoCap));
    }
  }
  if (capped_) CapDrives();
}

// The spring is solved implicitly and has no force limit of its own, so each
// step its stiffness and damping are scaled down together until their net
// pull at the present offset and speed is the cap. The cap bounds the net
// drive force, braking included, so a capped drive that arrives fast runs
// past its target and swings back before it settles.
void ConfigurableJoint::CapDrives() {
  auto* c = constraint();
  if (!c) return;
  c->calculateTransforms();
  const btTransform& fa = c->getCalculatedTransformA();
  const btTransform& fb = c->getCalculatedTransformB();
  btRigidBody* a = built_->a;
  btRigidBody* b = built_->b;
  btVector3 pivot = fb.getOrigin();
  // Speeds are taken at the pivot on both bodies, so their spin counts as well as their travel.
  btVector3 linVel = b->getVelocityInLocalPoint(pivot - b->getCenterOfMassPosition()) -
                     a->getVelocityInLocalPoint(pivot - a->getCenterOfMassPosition());
  btVector3 angVel = b->getAngularVelocity() - a->getAngularVelocity();
  const JointDrive* drives[6] = {&xDrive, &yDrive, &zDrive, &angularXDrive, &angularYZDrive, &angularYZDrive};
  // Forces are pushed once per step, however often the settings are applied.
  uint64_t steps = PhysicsWorld::Get().stepCount();
  for (int i = 0; i < 6; ++i) {
    const JointDrive& d = *drives[i];
    float k = std::max(0.0f, d.positionSpring), damp = std::max(0.0f, d.positionDamper);
    if (k == 0 && damp == 0) continue;
    // The remainder gives the turning axes 3 to 5 the same x, y and z directions as 0 to 2.
    btVector3 axisW = fa.getBasis().getColumn(i % 3);
    float offset, speed;
    if (i < 3) {
      offset = c->getRelativePivotPosition(i) - c->getTranslationalLimitMotor()->m_equilibriumPoint[i];
      speed = linVel.dot(axisW);
    } else {
      offset = c->getAngle(i - 3) - c->getRotationalLimitMotor(i - 3)->m_equilibriumPoint;
      speed = angVel.dot(axisW);
    }
    // Spring and damper can work against each other: stiffness 100 at offset 0.5 and damping 10 at
    // speed -2 give |50 - 20| = 30.
    float pull = std::fabs(k * offset + damp * speed);
    bool over = d.maximumForce < kNoCap && pull > d.maximumForce;
    if (i < 3 && d.maximumForce < kNoCap) {
      // A capped linear drive is pushed on the bodies as a plain force: the
      // spring row cannot hold a net force bound when its spring and damper
      // terms pull against each other. Stiffness and damping are held to
      // what the step can sample, as the row itself does.
      c->enableSpring(i, false);
      // A body with no inverse mass can't be moved, so it counts as hugely heavy and the lighter
      // partner sets the bounds below.
      float ma = a->getInvMass() > 0 ? 1 / a->getInvMass() : 1e30f;
      float mb = b->getInvMass() > 0 ? 1 / b->getInvMass() : 1e30f;
      float m = std::min(ma, mb), h = PhysicsWorld::Get().lastStep();
      // With a mass of 2 and a step of 0.02 s, stiffness is held to 312.5 and damping to 100,
      // since stronger values could overshoot within one step.
      float ks = std::min(k, m / (16 * h * h)), kd = std::min(damp, m / h);
      float f = Mathf::Clamp(-(ks * offset + kd * speed), -d.maximumForce, d.maximumForce);
      if (capStep_ != steps && f != 0 && std::isfinite(f)) {
        btVector3 force = axisW * f;
        // Equal and opposite pushes at the same pivot, so the pair gains no momentum from the
        // drive.
        if (!b->isStaticOrKinematicObject()) b->applyForce(force, pivot - b->getCenterOfMassPosition());
        if (!a->isStaticOrKinematicObject()) a->applyForce(-force, pivot - a->getCenterOfMassPosition());
        b->activate();
      }
      continue;
    }
    // Only turning drives and uncapped ones get here. A pull of 30 against a cap of 15 halves both
    // stiffness and damping, which keeps their ratio.
    float scale = over ? std::max(0.0f, d.maximumForce) / pull : 1.0f;
    c->setStiffness(i, k * scale);
    c->setDamping(i, damp * scale);
  }
  // Set after the loop, so that all axes of this call can push before the step counts as done.
  capStep_ = steps;
}

// Corrects drift the solver left by moving this body's pose directly. Its velocity and the
// connected body are untouched, and a static or kinematic body is never moved.
void ConfigurableJoint::Project() {
  if (projectionMode != JointProjectionMode::PositionAndRotation) return;
  auto* c = constraint();
  if (!c) return;
  btRigidBody* b = built_->b;
  if (b->isStaticOrKinematicObject()) return;
  c->calculateTransforms();
  const btTransform& fa = c->getCalculatedTransformA();
  const btTransform& fb = c->getCalculatedTransformB();
  bool moved = false;
  btTransform pose = b->getWorldTransform();

  // Position: the part of the offset outside the locked and limited ranges.
  btVector3 d = fa.getBasis().transpose() * (fb.getOrigin() - fa.getOrigin());
  const ConfigurableJointMotion motions[3] = {xMotion, yMotion, zMotion};
  float l = std::fabs(linearLimit.limit);
  btVector3 excess(0, 0, 0);
  for (int i = 0; i < 3; ++i) {
    // A locked axis counts its whole offset and a limited one only the part beyond: 1.3 with a
    // limit of 1 leaves 0.3. A free axis stays at 0.
    if (motions[i] == ConfigurableJointMotion::Locked) excess[i] = d[i];
    else if (motions[i] == ConfigurableJointMotion::Limited) excess[i] = d[i] - Mathf::Clamp(d[i], -l, l);
  }
  float e = excess.length();
  float allow = std::max(0.0f, projectionDistance);
  if (e > allow && std::isfinite(e)) {
    // Moves back only as far as the allowed distance: an excess of 0.3 with 0.1 allowed shifts the
    // body by 0.2.
    btVector3 back = fa.getBasis() * (excess * ((e - allow) / e));
    pose.setOrigin(pose.getOrigin() - back);
    moved = true;
  }

  // Rotation about the joint's x axis, outside its locked or limited range.
  if (angularXMotion != ConfigurableJointMotion::Free) {
    btMatrix3x3 rel = fa.getBasis().transpose() * fb.getBasis();
    // The second column of `rel` is this body's y axis seen from the other frame. A pure turn
    // about x makes it (0, cos, sin), so atan2 gives the signed angle.
    float angle = std::atan2(rel[2][1], rel[1][1]);
    // These zeros serve the locked case, where any angle at all is excess.
    float lo = 0, hi = 0;
    if (angularXMotion == ConfigurableJointMotion::Limited) {
      lo = -Rad(std::max(lowAngularXLimit.limit, highAngularXLimit.limit));
      hi = -Rad(std::min(lowAngularXLimit.limit, highAngularXLimit.limit));
    }
    float over = angle - Mathf::Clamp(angle, lo, hi);
    float allowA = Rad(std::max(0.0f, projectionAngle));
    if (std::fabs(over) > allowA) {
      // An excess of 10 degrees with 2 allowed turns the body back by 8, in either direction.
      float turn = over - Mathf::Sign(over) * allowA;
      btQuaternion q(fa.getBasis().getColumn(0), -turn);
      btVector3 pivot = fb.getOrigin();
      pose.setOrigin(pivot + quatRotate(q, pose.getOrigin() - pivot));
      pose.setRotation(q * pose.getRotation());
      moved = true;
    }
  }
  if (moved) {
    b->setWorldTransform(pose);
    // The pose used for smoothing is set as well, so the body isn't drawn sliding over from its
    // old place.
    b->setInterpolationWorldTransform(pose);
  }
}

// Also gives zero while the joint isn't built, so zero alone doesn't show that the anchors meet.
Vec3 ConfigurableJoint::linearOffset() const {
  auto* c = constraint();
  if (!c) return {};
  c->calculateTransforms();
  return {c->getRelativePivotPosition(0), c->getRelativePivotPosition(1), c->getRelativePivotPosition(2)};
}

TUMBLER_COMPONENT(HingeJoint);
TUMBLER_COMPONENT(FixedJoint);
TUMBLER_COMPONENT(ConfigurableJoint);

}  // namespace engine
