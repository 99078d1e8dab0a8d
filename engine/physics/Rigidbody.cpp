/*
 * Drives a Bullet rigid body from a component's plain fields and its Transform, with movement
 * limited to X and Y and rotation to Z. Changing a field has no immediate effect: PushSettings
 * compares the fields with the values last pushed, kept in built_, and forwards the differences.
 * Velocity, force and pose calls instead act directly on the Bullet body, which they reach through
 * bt(); that syncs the world first if the body has not been built. While the component is disabled
 * bt() gives null, so those setters do nothing and the getters return zero or the Transform's
 * pose. Kinematic bodies ignore forces and follow a stored move target instead.
 */
#include "engine/physics/Rigidbody.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  // Uses Existing() rather than Get(), so destroying a component during shutdown cannot create a
  // new world.
  if (registered_)
    if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

void Rigidbody::Describe(engine::Fields<Rigidbody> f) {
  f("mass", &Rigidbody::mass)("drag", &Rigidbody::drag)("angularDrag", &Rigidbody::angularDrag)(
      "maxAngularVelocity", &Rigidbody::maxAngularVelocity)("useGravity", &Rigidbody::useGravity)(
      "isKinematic", &Rigidbody::isKinematic)("interpolation", &Rigidbody::interpolation)(
      "constraints", &Rigidbody::constraints);
}

void Rigidbody::OnEnable() {
  // Only registers the component; the Bullet body appears at the next sync, or earlier if a call
  // reaches Ready().
  registered_ = true;
  PhysicsWorld::Get().Add(this);
}

void Rigidbody::OnDisable() {
  // Cleared first, so from here on bt() returns null and the destructor does not remove the
  // component a second time.
  registered_ = false;
  if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

// The body exists in the simulation once the world has synced after OnEnable.
bool Rigidbody::Ready() const {
  if (!registered_) return false;
  if (!built_ || !built_->body) PhysicsWorld::Get().Sync();
  return built_ && built_->body;
}

btRigidBody* Rigidbody::bt() const { return Ready() ? built_->body.get() : nullptr; }

// Safe to call repeatedly: each block runs only when its inputs differ from what was last pushed.
// The pose goes first, then mass and related settings, then damping, and finally the kinematic
// target, which the pose block may just have set.
void Rigidbody::PushSettings(float dt) {
  auto* bb = built_.get();
  if (!bb || !bb->body) return;
  btRigidBody* rb = bb->body.get();
  Transform* t = transform();

  // Code moved the transform: the body follows (kinematic bodies sweep there).
  if (bb->writtenVersion != t->version()) {
    Vec3 p = t->position();
    Quat q = t->rotation();
    if (!p.IsFinite()) {
      // The version is still recorded below, so a bad position is reported once per transform
      // change and not on every push.
      LogError("Physics: non-finite position on '" + name() + "' ignored");
    } else {
      btTransform tr = ToBt(p, q);
      if (isKinematic) {
        bb->hasMoveTarget = true;
        bb->moveTarget = tr;
      } else {
        // A dynamic body is teleported. The interpolation transform and both stored poses are set
        // to the same value, so no motion is left between the old place and the new one.
        rb->setWorldTransform(tr);
        rb->setInterpolationWorldTransform(tr);
        bb->prev = bb->cur = tr;
        rb->activate(true);
      }
    }
    bb->writtenVersion = t->version();
  }

  float m = mass;
  // Written as !(m > 0) so that NaN is caught along with zero and negative values. The substituted
  // value is what gets compared and stored below, so a bad mass does not force a full push each
  // time.
  if (!(m > 0) || !std::isfinite(m)) {
    if (!bb->warnedMass) LogWarning("Physics: mass of '" + name() + "' must be positive; using 0.0001");
    bb->warnedMass = true;
    m = 0.0001f;
  }
  if (m != bb->mass || isKinematic != bb->kinematic || constraints != bb->constraints ||
      explicitInertia_ != bb->explicitInertia || !(inertia_ == bb->inertia) || useGravity != bb->gravity) {
    bool wasKinematic = bb->kinematic;
    // A negative stored mass means nothing has been pushed yet; the first push therefore never
    // counts as a switch between dynamic and kinematic.
    bool firstPush = bb->mass < 0;
    btVector3 lin = rb->getLinearVelocity(), ang = rb->getAngularVelocity();
    bool switching = !firstPush && wasKinematic != isKinematic;
    btVector3 heldLin = rb->getLinearVelocity(), heldAng = rb->getAngularVelocity();
    auto* pw = PhysicsWorld::Existing();
    // Bullet sorts a body into its lists when it is added, depending on whether it is static, so
    // the body is taken out before its flags and mass change and added again afterwards.
    if (switching && pw) pw->bt()->removeRigidBody(rb);

    btVector3 inertia(0, 0, 0);
    Vec3 inert = inertia_;
    if (!explicitInertia_) {
      auto* comp = bb->compound.get();
      // A single centred shape can supply its own inertia, which is more accurate than the
      // compound's estimate from its bounding box.
      if (comp->getNumChildShapes() == 1 && comp->getChildTransform(0).getOrigin().fuzzyZero()) {
        comp->getChildShape(0)->calculateLocalInertia(m, inertia);
      } else if (comp->getNumChildShapes() > 0) {
        comp->calculateLocalInertia(m, inertia);
      } else {
        // Without any shape there is nothing to derive inertia from, so a tenth of the mass is
        // used: mass 2 gives 0.2 per axis.
        inertia.setValue(m * 0.1f, m * 0.1f, m * 0.1f);
      }
    } else {
      inertia = ToBt(inert);
    }
    // A factor of 0 locks an axis and 1 frees it. Z movement and X and Y rotation are always
    // locked, whatever the constraints say. The angular factor must be computed before the next
    // lines replace zero inertia, because a zero Z inertia is what locks rotation here.
    btVector3 linF(constraints & FreezePositionX ? 0 : 1, constraints & FreezePositionY ? 0 : 1, 0);
    btVector3 angF(0, 0, (constraints & FreezeRotationZ) || inertia.z() == 0 ? 0 : 1);
    if (inertia.z() == 0) inertia.setZ(1);  // locked by the factor; keeps the inverse finite
    if (inertia.x() == 0) inertia.setX(1);
    if (inertia.y() == 0) inertia.setY(1);

    int flags = rb->getCollisionFlags();
    if (isKinematic) {
      rb->setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setMassProps(0, btVector3(0, 0, 0));
      rb->setActivationState(DISABLE_DEACTIVATION);
      if (switching) {
        bb->movedWhileKinematic = false;
        // Kept so that a body made kinematic and then dynamic again, without being moved in
        // between, resumes its earlier motion.
        bb->savedLin = heldLin;
        bb->savedAng = heldAng;
      }
    } else {
      rb->setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setMassProps(m, inertia);
      // Bullet's setActivationState refuses to leave DISABLE_DEACTIVATION, so the state has to be
      // forced or the body could never sleep again.
      if (rb->getActivationState() == DISABLE_DEACTIVATION) rb->forceActivationState(ACTIVE_TAG);
      rb->activate(true);
    }
    rb->setLinearFactor(linF);
    rb->setAngularFactor(angF);
    rb->updateInertiaTensor();
    if (useGravity) {
      rb->setFlags(rb->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(ToBt(PhysicsWorld::Get().gravity()));
    } else {
      // Without this flag, adding the body to the world again would give it the world's gravity
      // back.
      rb->setFlags(rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      rb->setGravity(btVector3(0, 0, 0));
    }
    if (switching) {
      if (pw) pw->bt()->addRigidBody(rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
      if (!isKinematic && !bb->movedWhileKinematic) {
        // Back to dynamic without having been moved: it carries on as it was.
        lin = bb->savedLin;
        ang = bb->savedAng;
      }
    }
    // Multiplying by the factors drops any velocity along an axis that has just been frozen.
    rb->setLinearVelocity(lin * linF);
    rb->setAngularVelocity(ang * angF);
    bb->mass = m;
    bb->kinematic = isKinematic;
    bb->constraints = constraints;
    bb->explicitInertia = explicitInertia_;
    bb->inertia = inertia_;
    bb->gravity = useGravity;
  }
  // Drag as 1 / (1 + drag * dt) per step.
  if (drag != bb->drag || angularDrag != bb->angularDrag || dt != bb->dragDt) {
    // Bullet multiplies velocity by (1 - damping)^dt each step, so the wanted per-step factor is
    // raised to 1/dt to cancel that exponent. With drag 1 and dt 0.02 the factor is 1/1.02, about
    // 0.980; to the power 50 that is about 0.371, giving a damping of about 0.629. The result
    // depends on dt, hence dragDt in the check above.
    auto damping = [dt](float d) {
      if (!(d > 0)) return 0.0f;
      return Mathf::Clamp(1.0f - std::pow(1.0f / (1.0f + d * dt), 1.0f / dt), 0.0f, 1.0f);
    };
    rb->setDamping(damping(drag), damping(angularDrag));
    bb->drag = drag;
    bb->angularDrag = angularDrag;
    bb->dragDt = dt;
  }
  if (isKinematic && bb->hasMoveTarget) {
    // Only the world transform is set, not the interpolation transform as in a teleport, so Bullet
    // can derive the body's velocity from the distance between them.
    rb->setWorldTransform(bb->moveTarget);
    bb->movedWhileKinematic = true;
  }
}

Vec3 Rigidbody::velocity() const {
  auto* rb = bt();
  return rb ? FromBt(rb->getLinearVelocity()) : Vec3{};
}

void Rigidbody::set_velocity(const Vec3& v) {
  if (!v.IsFinite()) {
    LogWarning("Physics: non-finite velocity on '" + name() + "' ignored");
    return;
  }
  if (auto* rb = bt()) {
    // The linear factor removes the components along locked axes, so a frozen body cannot be set
    // moving this way.
    rb->setLinearVelocity(ToBt(v) * rb->getLinearFactor());
    rb->activate(true);
  }
}

Vec3 Rigidbody::angularVelocity() const {
  auto* rb = bt();
  return rb ? FromBt(rb->getAngularVelocity()) : Vec3{};
}

void Rigidbody::set_angularVelocity(const Vec3& w) {
  if (!w.IsFinite()) {
    LogWarning("Physics: non-finite angular velocity on '" + name() + "' ignored");
    return;
  }
  if (auto* rb = bt()) {
    rb->setAngularVelocity(ToBt(w) * rb->getAngularFactor());
    rb->activate(true);
  }
}

Vec3 Rigidbody::position() const {
  auto* rb = bt();
  return rb ? FromBt(rb->getWorldTransform().getOrigin()) : transform()->position();
}

Quat Rigidbody::rotation() const {
  auto* rb = bt();
  return rb ? FromBt(rb->getWorldTransform().getRotation()) : transform()->rotation();
}

void Rigidbody::set_inertiaTensor(const Vec3& t) {
  if (!t.IsFinite() || t.x < 0 || t.y < 0 || t.z < 0) {
    LogWarning("Physics: inertia tensor of '" + name() + "' must be finite and not negative; ignored");
    return;
  }
  inertia_ = t;
  explicitInertia_ = true;
  // An already built body takes the new tensor at once, together with any other pending field
  // changes; otherwise it waits for the first push.
  if (built_) PushSettings(PhysicsWorld::Get().lastStep());
}

Vec3 Rigidbody::inertiaTensor() const {
  if (explicitInertia_) return inertia_;
  auto* rb = bt();
  if (!rb) return {};
  // Bullet stores the inverse, so it is inverted back. An axis with inverse 0, as on a kinematic
  // body, is reported as 0 rather than infinity.
  btVector3 inv = rb->getInvInertiaDiagLocal();
  return {inv.x() ? 1 / inv.x() : 0, inv.y() ? 1 / inv.y() : 0, inv.z() ? 1 / inv.z() : 0};
}

// Takes effect at the next push, where the changed flag causes inertia to be worked out from the
// shapes again.
void Rigidbody::ResetInertiaTensor() {
  explicitInertia_ = false;
  inertia_ = {};
}

void Rigidbody::MovePosition(const Vec3& p) {
  if (!p.IsFinite()) {
    LogWarning("Physics: non-finite MovePosition on '" + name() + "' ignored");
    return;
  }
  auto* rb = bt();
  if (!rb) return;
  // Starts from a pending target if there is one, so MovePosition followed by MoveRotation
  // combines both instead of the second undoing the first.
  btTransform tr = built_->hasMoveTarget ? built_->moveTarget : rb->getWorldTransform();
  tr.setOrigin(ToBt(p));
  if (isKinematic) {
    built_->hasMoveTarget = true;
    built_->moveTarget = tr;
  } else {
    rb->setWorldTransform(tr);
    rb->activate(true);
  }
}

void Rigidbody::MoveRotation(const Quat& q) {
  auto* rb = bt();
  if (!rb) return;
  btTransform tr = built_->hasMoveTarget ? built_->moveTarget : rb->getWorldTransform();
  tr.setRotation(ToBt(q.normalized()));
  if (isKinematic) {
    built_->hasMoveTarget = true;
    built_->moveTarget = tr;
  } else {
    rb->setWorldTransform(tr);
    rb->activate(true);
  }
}

namespace {
bool Finite(const Vec3& v, const Rigidbody* b, const char* what) {
  if (v.IsFinite()) return true;
  LogWarning(std::string("Physics: non-finite ") + what + " on '" + b->name() + "' ignored");
  return false;
}
}  // namespace

void Rigidbody::AddForce(const Vec3& force, ForceMode mode) {
  if (!Finite(force, this, "force")) return;
  auto* rb = bt();
  if (!rb || isKinematic) return;
  // Uses the mass the simulation currently has, which may lag behind the field until the next
  // push; the field is the fallback before the first one.
  float m = built_->mass > 0 ? built_->mass : mass;
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::Force: rb->applyCentralForce(f); break;
    case ForceMode::Acceleration: rb->applyCentralForce(f * m); break;
    case ForceMode::Impulse: rb->applyCentralImpulse(f); break;
    // Bullet divides an impulse by mass, so multiplying first makes the change independent of it:
    // (3, 0, 0) on a body of mass 2 becomes an impulse of 6 and adds a velocity of 3.
    case ForceMode::VelocityChange: rb->applyCentralImpulse(f * m); break;
  }
  rb->activate(true);
}

void Rigidbody::AddRelativeForce(const Vec3& force, ForceMode mode) {
  AddForce(rotation() * force, mode);
}

void Rigidbody::AddForceAtPosition(const Vec3& force, const Vec3& position, ForceMode mode) {
  if (!Finite(force, this, "force") || !Finite(position, this, "force position")) return;
  auto* rb = bt();
  if (!rb || isKinematic) return;
  float m = built_->mass > 0 ? built_->mass : mass;
  btVector3 f = ToBt(force);
  // Bullet expects an offset from the centre of mass, not a world position. A force of (0, 2, 0)
  // applied 3 units to the right gives a torque of 6 about Z.
  btVector3 rel = ToBt(position) - rb->getCenterOfMassPosition();
  switch (mode) {
    case ForceMode::Force: rb->applyForce(f, rel); break;
    case ForceMode::Acceleration: rb->applyForce(f * m, rel); break;
    case ForceMode::Impulse: rb->applyImpulse(f, rel); break;
    case ForceMode::VelocityChange: rb->applyImpulse(f * m, rel); break;
  }
  rb->activate(true);
}

void Rigidbody::AddTorque(const Vec3& torque, ForceMode mode) {
  if (!Finite(torque, this, "torque")) return;
  auto* rb = bt();
  if (!rb || isKinematic) return;
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force: rb->applyTorque(t); break;
    case ForceMode::Impulse: rb->applyTorqueImpulse(t); break;
    case ForceMode::Acceleration:
    case ForceMode::VelocityChange: {
      // Scaled by inertia so the change is the same for any body.
      btVector3 inv = rb->getInvInertiaDiagLocal();
      // Dividing by the inverse inertia multiplies by the inertia: with an inverse of 2, a
      // requested change of 4 becomes a torque of 2, which Bullet turns back into 4. Axes with
      // inverse 0 get nothing.
      btVector3 scaled(inv.x() ? t.x() / inv.x() : 0, inv.y() ? t.y() / inv.y() : 0,
                       inv.z() ? t.z() / inv.z() : 0);
      if (mode == ForceMode::Acceleration) rb->applyTorque(scaled);
      else rb->applyTorqueImpulse(scaled);
      break;
    }
  }
  rb->activate(true);
}

void Rigidbody::AddExplosionForce(float force, const Vec3& centre, float radius, float upwardsModifier,
                                  ForceMode mode) {
  if (!std::isfinite(force) || !centre.IsFinite() || !std::isfinite(radius) || !std::isfinite(upwardsModifier)) {
    LogWarning("Physics: non-finite explosion on '" + name() + "' ignored");
    return;
  }
  Vec3 pos = position();
  // Lowering the origin tilts the push upwards, while distance and fade still use the real centre.
  // Force 100 with radius 10 at distance 4 fades to 60. A radius of 0 or less means full force at
  // any distance, and a body exactly at the lowered origin is pushed straight up.
  Vec3 from = centre - Vec3{0, upwardsModifier, 0};
  Vec3 d = pos - from;
  float dist = Vec3::Distance(pos, centre);
  if (radius > 0 && dist >= radius) return;
  float fade = radius > 0 ? 1.0f - dist / radius : 1.0f;
  Vec3 dir = d.sqrMagnitude() > 1e-12f ? d.normalized() : Vec3::up();
  AddForce(dir * (force * fade), mode);
}

bool Rigidbody::IsSleeping() const {
  auto* rb = bt();
  // Only a body Bullet has actually put to sleep counts; without a body the answer is false.
  return rb && rb->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
  if (auto* rb = bt(); rb && !isKinematic) {
    // Velocities are cleared first, so the body does not resume its old motion when it wakes.
    rb->setLinearVelocity(btVector3(0, 0, 0));
    rb->setAngularVelocity(btVector3(0, 0, 0));
    rb->setActivationState(ISLAND_SLEEPING);
  }
}

void Rigidbody::WakeUp() {
  if (auto* rb = bt()) rb->activate(true);
}

TUMBLER_COMPONENT(Rigidbody);

}  // namespace engine
