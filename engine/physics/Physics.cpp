/*
 * Answers ray, sphere-sweep and overlap queries against the Bullet world held by PhysicsWorld, and
 * forwards the global physics settings to it. A ray passes through ValidRay and CastExact into
 * ExactRays, which solves boxes, spheres and capsules with its own arithmetic during Bullet's
 * broadphase walk and lets Bullet handle other shapes. Sweeps and overlaps use Bullet's own tests
 * with small callbacks. Each query calls SyncForQuery before touching the Bullet world, turns
 * Bullet objects into colliders with ColliderOf, and filters them with Passes. Equal candidates
 * are ordered by collider id, which keeps results repeatable.
 */
#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {

// Finite substitute for unlimited range: a ray's end point is computed as origin plus direction
// times distance, which must not become infinite.
constexpr float kFarRay = 1e6f;

// An object with its own collider answers directly. Otherwise the child index picks from the
// body's solids, so that list must stay in the same order as the compound's child shapes. An index
// that is out of range, such as -1 for no child, resolves only when the body has exactly one
// solid; otherwise the result is null, which Passes rejects.
Collider* ColliderOf(const btCollisionObject* o, int childIndex) {
  auto* owner = static_cast<PhysicsOwner*>(o->getUserPointer());
  if (!owner) return nullptr;
  if (owner->collider) return owner->collider;
  if (!owner->body || !owner->body->built()) return nullptr;
  auto& s = owner->body->built()->solids;
  if (childIndex >= 0 && childIndex < static_cast<int>(s.size())) return s[static_cast<size_t>(childIndex)];
  return s.size() == 1 ? s[0] : nullptr;
}

bool Passes(const Collider* c, int mask, QueryTriggerInteraction q) {
  if (!c) return false;
  int layer = c->layer();
  // The range check comes first because shifting by 32 or more, or by a negative count, is
  // undefined. The unsigned cast keeps layer 31 off the sign bit. Layer 3, for example, needs mask
  // bit 8.
  if (layer < 0 || layer >= 32 || !(static_cast<uint32_t>(mask) & (1u << layer))) return false;
  if (c->isTrigger) {
    bool hit = q == QueryTriggerInteraction::Collide ||
               (q == QueryTriggerInteraction::UseGlobal && PhysicsWorld::Get().queriesHitTriggers);
    if (!hit) return false;
  }
  return true;
}

RaycastHit MakeHit(Collider* c, const btVector3& point, const btVector3& normal, float distance) {
  RaycastHit h;
  h.point = FromBt(point);
  // SphereEntry's and CapsuleEntry's callers hand over normals as long as the radius, so scaling
  // to unit length happens here. A near-zero normal is passed through as it is, since normalising
  // it would divide by almost nothing.
  h.normal = FromBt(normal.fuzzyZero() ? normal : normal.normalized());
  h.distance = distance;
  h.collider = c;
  h.rigidbody = c->built() ? c->built()->body : nullptr;
  h.transform = h.rigidbody ? h.rigidbody->transform() : c->transform();
  return h;
}

// Bullet casts rays at convex shapes iteratively: a ray starting on or just
// outside a box or capsule misses it, and capsule hits land millimetres short.
// Boxes, spheres and capsules are met exactly here instead; Bullet's own
// narrow phase is left only to hulls and meshes. A ray starting inside a
// primitive misses it.
constexpr float kOnSurface = 1e-5f;  // a start this far inside still counts as on the surface

// Entry distance along the unit ray (a, d) in the shape's frame, up to len.
bool BoxEntry(const btVector3& a, const btVector3& d, const btVector3& h, float len, float& t, btVector3& n) {
  // Slab test: lo is the latest entry and hi the earliest exit over the three axes, and the ray is
  // inside the box between them. With half extents 1, start (-3,0,0) and direction +x, x gives
  // entry 2 and exit 4, so t is 2 and the normal is -x.
  float lo = -std::numeric_limits<float>::infinity(), hi = len;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    // A ray parallel to this pair of faces never crosses them, so the division is skipped: it
    // either lies between them the whole way or misses the box.
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -h[i] - kOnSurface || a[i] > h[i] + kOnSurface) return false;
      continue;
    }
    float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
    // Assumes entry through the low face, whose normal is negative. The swap means the ray travels
    // the other way and enters through the high face.
    float s = -1;
    if (t0 > t1) std::swap(t0, t1), s = 1;
    if (t0 > lo) lo = t0, axis = i, sign = s;
    hi = std::min(hi, t1);
  }
  if (axis < 0 || lo > hi || lo < -kOnSurface || hi <= 0 || lo >= len) return false;  // [0, len)
  // A start within the surface tolerance can give a slightly negative entry, which is reported as
  // distance 0.
  t = std::max(lo, 0.0f);
  n = btVector3(0, 0, 0);
  n[axis] = sign;
  return true;
}

// Entry into a sphere of radius r at c; false from inside.
bool SphereEntry(const btVector3& a, const btVector3& d, const btVector3& c, float r, float len, float& t) {
  btVector3 m = a - c;
  // With a unit direction the hit solves t² + 2bt + q = 0. For radius 1 at the origin, start
  // (-3,0,0) and direction +x, b is -3 and q is 8, so disc is 1 and the hit is at 8 / (3 + 1) = 2.
  float b = m.dot(d), q = m.length2() - r * r;
  // At a small depth d below the surface q is about -2rd, so this threshold corresponds to a depth
  // of kOnSurface.
  if (q < -2 * r * kOnSurface) return false;  // inside
  if (b >= 0) return false;                   // pointing away (or along the surface)
  // Stays 0 for a start on the surface, or within the tolerance below it, that is heading inwards.
  float e = 0;
  if (q > 0) {
    float disc = b * b - q;
    if (disc < 0) return false;
    e = q / (-b + std::sqrt(disc));  // the nearer root, stable when grazing
  }
  if (e >= len) return false;
  t = e;
  return true;
}

// Capsule along axis `up`, with radius r and a core segment reaching hh to each side of the
// centre. Example with r 0.5, hh 1, up y, start (-2,1.3,0) and direction +x: the side is met at
// 1.5, but at height 1.3, beyond the core, so it is dropped. The upper cap gives b -2, q 3.84,
// disc 0.16 and a hit at 1.6.
bool CapsuleEntry(const btVector3& a, const btVector3& d, int up, float r, float hh, float len, float& t,
                  btVector3& n) {
  // Inside: nearer than r to the core segment.
  btVector3 core(0, 0, 0);
  core[up] = std::clamp(a[up], -hh, hh);
  if ((a - core).length2() < r * r - 2 * r * kOnSurface) return false;
  float best = std::numeric_limits<float>::infinity();
  // The side, as an infinite cylinder limited to the core's span.
  btVector3 ap = a, dp = d;
  ap[up] = 0;
  dp[up] = 0;
  float A = dp.length2();
  // A ray running along the capsule's axis cannot enter through the side, and A would be a zero
  // divisor; the caps alone decide.
  if (A > 1e-12f) {
    float B = ap.dot(dp), C = ap.length2() - r * r;
    float disc = B * B - A * C;
    if (disc >= 0) {
      float e = (-B - std::sqrt(disc)) / A;
      float z = a[up] + e * d[up];
      if (e >= -kOnSurface && z >= -hh && z <= hh) best = std::max(e, 0.0f);
    }
  }
  // The two caps; entry into a union of convex parts is the earliest entry.
  for (float s : {-1.0f, 1.0f}) {
    btVector3 c(0, 0, 0);
    c[up] = s * hh;
    float e;
    btVector3 m = a - c;
    float b = m.dot(d), q = m.length2() - r * r;
    float disc = b * b - q;
    // Skips a cap sphere that the line misses, or that lies behind a start outside it.
    if (disc < 0 || (b >= 0 && q > 0)) continue;
    e = -b - std::sqrt(disc);
    if (e >= -kOnSurface && e < best) best = std::max(e, 0.0f);
  }
  // Written as a negation so that an infinite best, meaning nothing was met, fails too.
  if (!(best < len)) return false;
  t = best;
  // The normal points from the nearest core point to the hit, which suits side and caps alike. In
  // the example above, the hit (-0.4,1.3,0) minus (0,1,0) gives (-0.4,0.3,0).
  btVector3 p = a + d * t, q(0, 0, 0);
  q[up] = std::clamp(p[up], -hh, hh);
  n = p - q;
  return true;
}

// Exact hit of a primitive shape at pose; -1 when the shape is no primitive,
// 0 for a miss, 1 for a hit (distance t along the unit ray, world normal n).
int PrimitiveHit(const btCollisionShape* shape, const btTransform& pose, const btVector3& from,
                 const btVector3& dir, float len, float& t, btVector3& n) {
  int type = shape->getShapeType();
  if (type != BOX_SHAPE_PROXYTYPE && type != SPHERE_SHAPE_PROXYTYPE && type != CAPSULE_SHAPE_PROXYTYPE) return -1;
  // The ray moves into the shape's frame instead of the shape into the world's. The direction is
  // only rotated, so it stays unit length and t is the same distance in both frames.
  btVector3 a = pose.invXform(from), d = pose.getBasis().transpose() * dir;
  btVector3 ln;
  bool hit = false;
  if (type == BOX_SHAPE_PROXYTYPE) {
    hit = BoxEntry(a, d, static_cast<const btBoxShape*>(shape)->getHalfExtentsWithMargin(), len, t, ln);
  } else if (type == SPHERE_SHAPE_PROXYTYPE) {
    hit = SphereEntry(a, d, btVector3(0, 0, 0), static_cast<const btSphereShape*>(shape)->getRadius(), len, t);
    ln = a + d * t;
  } else {
    auto* cap = static_cast<const btCapsuleShape*>(shape);
    hit = CapsuleEntry(a, d, cap->getUpAxis(), cap->getRadius(), cap->getHalfHeight(), len, t, ln);
  }
  if (!hit) return 0;
  n = pose.getBasis() * ln;
  return 1;
}

// Must list the same types as PrimitiveHit. A type named only here would be withheld from Bullet
// while PrimitiveHit returns -1 for it, so rays would never meet it.
bool IsPrimitive(const btCollisionShape* s) {
  int type = s->getShapeType();
  return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE || type == CAPSULE_SHAPE_PROXYTYPE;
}

// Rays met exactly where the shape allows it. Every hit, or only the
// closest by (distance, creation order), which is what the sorted list
// of every hit would put first.
struct ExactRays : btCollisionWorld::RayResultCallback {
  int mask;
  QueryTriggerInteraction q;
  btVector3 from, to, dir;
  float length;
  bool closestOnly = false;
  std::vector<RaycastHit> hits;
  // Used only with closestOnly. Null means no hit so far, in which case bestT and bestN hold
  // nothing meaningful.
  Collider* best = nullptr;
  float bestT = 0;
  btVector3 bestN;

  // Takes hits from both the exact tests and Bullet's narrow phase, so the two compete on equal
  // terms. In closest mode only the winner's data is kept, and Raycast builds the RaycastHit once
  // at the end.
  void Offer(Collider* c, float t, const btVector3& n) {
    if (!closestOnly) {
      hits.push_back(MakeHit(c, from + dir * t, n, t));
      return;
    }
    if (!best || t < bestT || (t == bestT && c->colliderId() < best->colliderId())) best = c, bestT = t, bestN = n;
  }

  // Primitives are met here; true leaves the object to Bullet's narrow
  // phase (hulls, meshes, compounds holding them).
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Bullet declares this hook const, but hits are recorded during it.
    auto* self = const_cast<ExactRays*>(this);
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = o->getCollisionShape();
    const btTransform& pose = o->getWorldTransform();
    float t;
    btVector3 n;
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      bool rest = false;
      for (int i = 0; i < compound->getNumChildShapes(); ++i) {
        const btCollisionShape* child = compound->getChildShape(i);
        if (!IsPrimitive(child)) {
          rest = true;
          continue;
        }
        Collider* c = ColliderOf(o, i);
        if (!Passes(c, mask, q)) continue;
        if (PrimitiveHit(child, pose * compound->getChildTransform(i), from, dir, length, t, n) == 1)
          self->Offer(c, t, n);
      }
      // True makes Bullet cast against the whole compound, including the primitives already
      // offered above; addSingleResult drops those repeats.
      return rest;
    }
    if (!IsPrimitive(shape)) return true;
    Collider* c = ColliderOf(o, -1);
    if (Passes(c, mask, q) && PrimitiveHit(shape, pose, from, dir, length, t, n) == 1) self->Offer(c, t, n);
    // False even after a hit: the primitive is settled, and Bullet's own cast would only report it
    // again.
    return false;
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    // A compound's child index comes in the triangle slot.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    auto* shape = r.m_collisionObject->getCollisionShape();
    if (shape->getShapeType() == COMPOUND_SHAPE_PROXYTYPE) {
      auto* compound = static_cast<const btCompoundShape*>(shape);
      if (child >= 0 && child < compound->getNumChildShapes() && IsPrimitive(compound->getChildShape(child)))
        return m_closestHitFraction;  // met exactly already
    }
    Collider* c = ColliderOf(r.m_collisionObject, child);
    // The fraction is returned unchanged, so a filtered collider doesn't shorten the ray and hide
    // what lies behind it.
    if (!Passes(c, mask, q)) return m_closestHitFraction;
    Offer(c, r.m_hitFraction * length, r.m_hitNormalLocal);  // world-space normal for these casts
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: ties are settled by creation order
  }
};

// Gate for every ray and sweep; maxDistance is clamped in place, so callers must go on with the
// changed value. Bad vectors and a NaN distance log a warning, while a zero or negative distance
// just fails quietly.
bool ValidRay(const Vec3& origin, const Vec3& direction, float& maxDistance) {
  if (!origin.IsFinite() || !direction.IsFinite() || direction.sqrMagnitude() < 1e-12f || std::isnan(maxDistance)) {
    LogWarning("Physics: ray with a non-finite or zero direction ignored");
    return false;
  }
  if (maxDistance <= 0) return false;
  if (!std::isfinite(maxDistance) || maxDistance > kFarRay) maxDistance = kFarRay;
  return true;
}

// One entry per collider, nearest first; ties broken by creation order so
// the result never depends on the broadphase.
void SortHits(std::vector<RaycastHit>& hits) {
  std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) {
    if (a.distance != b.distance) return a.distance < b.distance;
    return a.collider->colliderId() < b.collider->colliderId();
  });
  // The list is already sorted, so the first entry for a collider is its nearest. A mesh hit at 2
  // and again at 5 keeps only the 2. The scan is quadratic in the number of hits.
  std::vector<RaycastHit> unique;
  for (auto& h : hits) {
    bool seen = false;
    for (auto& u : unique) seen = seen || u.collider == h.collider;
    if (!seen) unique.push_back(h);
  }
  hits.swap(unique);
}

struct Overlaps : btCollisionWorld::ContactResultCallback {
  int mask;
  QueryTriggerInteraction q;
  std::vector<Collider*> found;
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int i0,
                           const btCollisionObjectWrapper* w1, int, int i1) override {
    (void)i0;
    // The probe is object 0 or 1; the other one is the hit.
    const btCollisionObjectWrapper* other = w0->getCollisionObject()->getUserPointer() ? w0 : w1;
    int idx = other == w0 ? cp.m_index0 : cp.m_index1;
    (void)i1;
    // Bullet can also report points where the shapes are still apart; a positive distance is that
    // gap, so only touching or penetrating pairs count.
    if (cp.getDistance() > 0) return 0;
    Collider* c = ColliderOf(other->getCollisionObject(), idx);
    // One pair can yield several contact points, hence the check for duplicates.
    if (Passes(c, mask, q) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int mask,
                               QueryTriggerInteraction q) {
  auto& w = PhysicsWorld::Get();
  w.SyncForQuery();
  // The probe is never added to the world and has no user pointer, which is how the callback tells
  // it apart from the object it hit.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  Overlaps cb;
  cb.mask = mask;
  cb.q = q;
  w.bt()->contactTest(&probe, cb);
  std::sort(cb.found.begin(), cb.found.end(),
            [](Collider* a, Collider* b) { return a->colliderId() < b->colliderId(); });
  return cb.found;
}

}  // namespace

Vec3 Physics::gravity() { return PhysicsWorld::Get().gravity(); }
void Physics::set_gravity(const Vec3& g) { PhysicsWorld::Get().set_gravity(g); }
bool Physics::queriesHitTriggers() { return PhysicsWorld::Get().queriesHitTriggers; }
void Physics::set_queriesHitTriggers(bool v) { PhysicsWorld::Get().queriesHitTriggers = v; }

namespace {
// Expects a maxDistance already passed by ValidRay, and closestOnly set beforehand. The direction
// is normalised here because the exact tests take t as a distance, which holds only for a unit
// ray.
void CastExact(ExactRays& cb, const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
               QueryTriggerInteraction q) {
  auto& w = PhysicsWorld::Get();
  w.SyncForQuery();
  cb.mask = layerMask;
  cb.q = q;
  cb.dir = ToBt(direction.normalized());
  cb.from = ToBt(origin);
  cb.to = cb.from + cb.dir * maxDistance;
  cb.length = maxDistance;
  w.bt()->rayTest(cb.from, cb.to, cb);
}
}  // namespace

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  if (!ValidRay(origin, direction, maxDistance)) return {};
  ExactRays cb;
  CastExact(cb, origin, direction, maxDistance, layerMask, q);
  SortHits(cb.hits);
  return std::move(cb.hits);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  if (!ValidRay(origin, direction, maxDistance)) return false;
  ExactRays cb;
  cb.closestOnly = true;
  CastExact(cb, origin, direction, maxDistance, layerMask, q);
  // On a miss the caller's hit is left untouched.
  if (!cb.best) return false;
  hit = MakeHit(cb.best, cb.from + cb.dir * cb.bestT, cb.bestN, cb.bestT);
  return true;
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  RaycastHit h;
  return Raycast(origin, direction, h, maxDistance, layerMask, q);
}

bool Physics::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, int layerMask,
                       QueryTriggerInteraction q) {
  Vec3 d = end - start;
  float len = d.magnitude();
  if (len <= 0) return false;
  // The unnormalised difference is enough, as CastExact normalises it; the segment's length
  // becomes the range. A primitive first met exactly at the end point is a miss, because the exact
  // tests exclude the full length.
  return Raycast(start, d, hit, len, layerMask, q);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
  // Written as a negation so that a NaN radius is refused as well.
  if (!ValidRay(origin, direction, maxDistance) || !(radius > 0)) return false;
  auto& w = PhysicsWorld::Get();
  w.SyncForQuery();
  struct Cb : btCollisionWorld::ConvexResultCallback {
    int mask;
    QueryTriggerInteraction q;
    Collider* best = nullptr;
    btVector3 point, normal;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
      int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
      Collider* c = ColliderOf(r.m_hitCollisionObject, child);
      if (!Passes(c, mask, q)) return m_closestHitFraction;
      // Lowering the fraction lets Bullet discard anything farther along the sweep. Rejected
      // colliders return before this and leave it alone, so they never block a valid one behind
      // them.
      if (r.m_hitFraction < m_closestHitFraction ||
          (r.m_hitFraction == m_closestHitFraction && best && c->colliderId() < best->colliderId())) {
        m_closestHitFraction = r.m_hitFraction;
        best = c;
        point = r.m_hitPointLocal;
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      }
      return m_closestHitFraction;
    }
  } cb;
  cb.mask = layerMask;
  cb.q = q;
  btSphereShape sphere(radius);
  Vec3 dir = direction.normalized();
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir * maxDistance));
  w.bt()->convexSweepTest(&sphere, from, to, cb);
  if (!cb.best) return false;
  // The fraction runs over the whole sweep, so 0.25 of a 40 unit cast is a distance of 10,
  // measured along the sphere centre's path and not to the contact point.
  hit = MakeHit(cb.best, cb.point, cb.normal, cb.m_closestHitFraction * maxDistance);
  return true;
}

bool Physics::CheckSphere(const Vec3& position, float radius, int layerMask, QueryTriggerInteraction q) {
  return !OverlapSphere(position, radius, layerMask, q).empty();
}

std::vector<Collider*> Physics::OverlapSphere(const Vec3& position, float radius, int layerMask,
                                              QueryTriggerInteraction q) {
  if (!position.IsFinite() || !(radius > 0) || !std::isfinite(radius)) return {};
  btSphereShape s(radius);
  return Overlap(s, btTransform(btQuaternion::getIdentity(), ToBt(position)), layerMask, q);
}

std::vector<Collider*> Physics::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& orientation,
                                           int layerMask, QueryTriggerInteraction q) {
  if (!center.IsFinite() || !halfExtents.IsFinite()) return {};
  // Negative extents are mirrored and flat ones get a minimal thickness: (0.5, 0, -2) becomes
  // (0.5, 0.0001, 2).
  btVector3 h(std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
              std::max(std::fabs(halfExtents.z), 1e-4f));
  btBoxShape box(h);
  box.setMargin(0);
  return Overlap(box, ToBt(center, orientation), layerMask, q);
}

void Physics::IgnoreCollision(Collider* a, Collider* b, bool ignore) { PhysicsWorld::Get().IgnoreCollision(a, b, ignore); }
bool Physics::GetIgnoreCollision(const Collider* a, const Collider* b) {
  return PhysicsWorld::Get().GetIgnoreCollision(a, b);
}
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { PhysicsWorld::Get().IgnoreLayerCollision(a, b, ignore); }
bool Physics::GetIgnoreLayerCollision(int a, int b) { return PhysicsWorld::Get().GetIgnoreLayerCollision(a, b); }
void Physics::SyncTransforms() { PhysicsWorld::Get().Sync(); }

}  // namespace engine
