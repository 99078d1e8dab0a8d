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

constexpr float kFarRay = 1e6f;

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
  h.normal = FromBt(normal.fuzzyZero() ? normal : normal.normalized());
  h.distance = distance;
  h.collider = c;
  h.rigidbody = c->built() ? c->built()->body : nullptr;
  h.transform = h.rigidbody ? h.rigidbody->transform() : c->transform();
  return h;
}

// Bullet casts rays at convex shapes iteratively, a few millimetres off;
// boxes are met exactly here instead, so springs resting on ray hits
// (wheels, feet) do not feel that noise. False when the ray misses the box.
bool ExactBoxHit(const btCollisionObject* o, const Collider* c, const btVector3& from, const btVector3& to,
                 float& fraction, btVector3& normal) {
  auto* built = c->built();
  auto* box = built ? dynamic_cast<const btBoxShape*>(built->shape.get()) : nullptr;
  if (!box) return false;
  btTransform pose = built->body ? o->getWorldTransform() * built->offset : o->getWorldTransform();
  btVector3 a = pose.invXform(from), b = pose.invXform(to), d = b - a;
  btVector3 h = box->getHalfExtentsWithMargin();
  float lo = 0, hi = 1;
  int axis = -1;
  float sign = 0;
  for (int i = 0; i < 3; ++i) {
    if (std::fabs(d[i]) < 1e-12f) {
      if (a[i] < -h[i] || a[i] > h[i]) return false;
      continue;
    }
    float t0 = (-h[i] - a[i]) / d[i], t1 = (h[i] - a[i]) / d[i];
    float s = -1;
    if (t0 > t1) std::swap(t0, t1), s = 1;
    if (t0 > lo) lo = t0, axis = i, sign = s;
    hi = std::min(hi, t1);
    if (lo > hi) return false;
  }
  if (axis < 0) return false;  // starts inside: keep what Bullet found
  btVector3 n(0, 0, 0);
  n[axis] = sign;
  fraction = lo;
  normal = pose.getBasis() * n;
  return true;
}

struct AllRays : btCollisionWorld::RayResultCallback {
  int mask;
  QueryTriggerInteraction q;
  btVector3 from, to;
  std::vector<RaycastHit> hits;
  float length;
  bool needsCollision(btBroadphaseProxy*) const override { return true; }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = ColliderOf(r.m_collisionObject, child);
    if (!Passes(c, mask, q)) return m_closestHitFraction;
    float fraction = r.m_hitFraction;
    btVector3 normal = r.m_hitNormalLocal;  // world space for these casts
    ExactBoxHit(r.m_collisionObject, c, from, to, fraction, normal);
    btVector3 p = from.lerp(to, fraction);
    hits.push_back(MakeHit(c, p, normal, fraction * length));
    m_collisionObject = r.m_collisionObject;
    return m_closestHitFraction;  // keep going: every hit
  }
};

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
    if (cp.getDistance() > 0) return 0;
    Collider* c = ColliderOf(other->getCollisionObject(), idx);
    if (Passes(c, mask, q) && std::find(found.begin(), found.end(), c) == found.end()) found.push_back(c);
    return 0;
  }
};

std::vector<Collider*> Overlap(btCollisionShape& shape, const btTransform& pose, int mask,
                               QueryTriggerInteraction q) {
  auto& w = PhysicsWorld::Get();
  w.SyncForQuery();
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

std::vector<RaycastHit> Physics::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                            int layerMask, QueryTriggerInteraction q) {
  if (!ValidRay(origin, direction, maxDistance)) return {};
  auto& w = PhysicsWorld::Get();
  w.SyncForQuery();
  AllRays cb;
  cb.mask = layerMask;
  cb.q = q;
  cb.from = ToBt(origin);
  cb.to = ToBt(origin + direction.normalized() * maxDistance);
  cb.length = maxDistance;
  w.bt()->rayTest(cb.from, cb.to, cb);
  SortHits(cb.hits);
  return std::move(cb.hits);
}

bool Physics::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance, int layerMask,
                      QueryTriggerInteraction q) {
  auto hits = RaycastAll(origin, direction, maxDistance, layerMask, q);
  if (hits.empty()) return false;
  hit = hits.front();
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
  return Raycast(start, d, hit, len, layerMask, q);
}

bool Physics::SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                         float maxDistance, int layerMask, QueryTriggerInteraction q) {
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
