/*
 * Turns box, sphere, capsule and convex mesh components into Bullet shapes and answers bounds and
 * nearest-point queries about them. Enabling a collider adds it to the physics world and disabling
 * removes it. Each subclass supplies a shape, a nearest-point rule and a key of its dimensions,
 * and the first two must apply scale alike or queries would disagree with collisions. Queries use
 * the built shape and its body's pose when they exist, and otherwise work from the transform.
 */
#include "engine/physics/Collider.h"

#include <BulletCollision/CollisionShapes/btConvexHullShape.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
uint32_t g_nextId = 1;
constexpr float kMinSize = 0.001f;

// The absolute value comes first because a mirrored scale gives negative sizes: -2 becomes 2,
// while 0, NaN and infinity become `lo`. The flag is only ever raised, so one flag can cover
// several axes.
float AtLeast(float v, float lo, const Collider* c, bool& clamped) {
  v = std::fabs(v);
  if (!std::isfinite(v) || v < lo) {
    clamped = true;
    return lo;
  }
  return v;
}

void WarnClamp(const Collider* c, bool clamped) {
  // Flat trigger boxes are intended; solid ones would fall through things.
  if (clamped && !c->isTrigger)
    LogWarning("Physics: collider on '" + c->name() + "' has no size; clamped to " + std::to_string(kMinSize));
}
}  // namespace

Collider::Collider() : id_(g_nextId++) {}

Collider::~Collider() {
  // Existing() can give null, so a collider that outlives the world just skips the removal.
  if (registered_)
    if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

void Collider::Describe(engine::Fields<Collider> f) {
  f("isTrigger", &Collider::isTrigger)("center", &Collider::center)("material", &Collider::material);
}

void Collider::OnEnable() {
  registered_ = true;
  PhysicsWorld::Get().Add(this);
}

void Collider::OnDisable() {
  registered_ = false;
  if (auto* w = PhysicsWorld::Existing()) w->Remove(this);
}

int Collider::layer() const { return gameObject()->layer; }

void Collider::FullKey(std::vector<float>& out) const {
  out.resize(16);
  size_t n = ShapeKey(out.data(), out.size());
  // A mesh of five vertices needs 2 + 15 = 17 numbers, more than the first 16, so the key is asked
  // for again with enough room.
  if (n > out.size()) {
    out.resize(n);
    ShapeKey(out.data(), n);
  }
  out.resize(n);
  Vec3 s = transform()->lossyScale();
  out.insert(out.end(), {s.x, s.y, s.z, center.x, center.y, center.z});
}

Rigidbody* Collider::attachedRigidbody() const {
  // A built collider reports the body it was built with, even if the hierarchy has changed since.
  // Before that the nearest active body upwards is taken, and disabled ones are passed over.
  if (built_) return built_->body;
  for (Transform* t = transform(); t; t = t->parent())
    for (auto* b : t->gameObject()->GetComponents<Rigidbody>())
      if (b->isActiveAndEnabled()) return b;
  return nullptr;
}

namespace {
btTransform WorldPose(const Collider* c) {
  auto* b = c->built();
  // A simulated body's Bullet pose is used first, with the collider's offset inside the body
  // applied to it; the Transform serves only when there is no such body.
  if (b && b->body && b->body->built() && b->body->built()->body)
    return b->body->built()->body->getWorldTransform() * b->offset;
  Vec3 p = c->transform()->TransformPoint(c->center);
  return ToBt(p, c->transform()->rotation());
}
}  // namespace

Bounds Collider::bounds() const {
  // Lets a query made right after enabling see the real shape.
  if (registered_ && !built_) PhysicsWorld::Get().Sync();
  Vec3 sc = transform()->lossyScale();
  std::unique_ptr<btCollisionShape> temp;
  const btCollisionShape* shape = built_ ? built_->shape.get() : nullptr;
  if (!shape) {
    // Owned here until the function returns, because `shape` only borrows it. This also gives a
    // disabled collider its bounds.
    temp = MakeShape(sc);
    shape = temp.get();
  }
  btVector3 lo, hi;
  shape->getAabb(WorldPose(this), lo, hi);
  Vec3 l = FromBt(lo), h = FromBt(hi);
  // Centre and half size: corners 0 and 2 give 1 and 1.
  return {(l + h) * 0.5f, (h - l) * 0.5f};
}

Vec3 Collider::ClosestPoint(const Vec3& position) const {
  btTransform pose = WorldPose(this);
  // The pose holds only rotation and position, so the scale is handed to LocalClosest separately.
  Vec3 local = FromBt(pose.invXform(ToBt(position)));
  Vec3 q = LocalClosest(local, transform()->lossyScale());
  return FromBt(pose * ToBt(q));
}

// ---------------- box ----------------
std::unique_ptr<btCollisionShape> BoxCollider::MakeShape(const Vec3& scale) const {
  bool clamped = false;
  Vec3 s = Vec3::Scale(size, scale);
  // Bullet boxes take half sizes: size 2 at scale 3 gives 3.
  btVector3 half(AtLeast(s.x, kMinSize, this, clamped) * 0.5f, AtLeast(s.y, kMinSize, this, clamped) * 0.5f,
                 AtLeast(s.z, kMinSize, this, clamped) * 0.5f);
  WarnClamp(this, clamped);
  return std::make_unique<btBoxShape>(half);
}

Vec3 BoxCollider::LocalClosest(const Vec3& p, const Vec3& scale) const {
  Vec3 h = Vec3::Scale(size, scale) * 0.5f;
  // A negative half size would turn the clamp ranges below inside out.
  h = {std::fabs(h.x), std::fabs(h.y), std::fabs(h.z)};
  return {Mathf::Clamp(p.x, -h.x, h.x), Mathf::Clamp(p.y, -h.y, h.y), Mathf::Clamp(p.z, -h.z, h.z)};
}

namespace {
// Counts values that don't fit as well, so the caller learns how much room is needed.
size_t Put(float* out, size_t room, std::initializer_list<float> v) {
  size_t i = 0;
  for (float x : v) {
    if (i < room) out[i] = x;
    ++i;
  }
  return i;
}
}  // namespace

// The leading number tells shape types apart, so that equal dimensions of different shapes never
// compare equal.
size_t BoxCollider::ShapeKey(float* out, size_t room) const { return Put(out, room, {1, size.x, size.y, size.z}); }

void BoxCollider::Describe(engine::Fields<BoxCollider> f) {
  Collider::Describe(f);
  f("size", &BoxCollider::size);
}

// ---------------- sphere ----------------
namespace {
float MaxAbs(float a, float b) { return std::max(std::fabs(a), std::fabs(b)); }
}

std::unique_ptr<btCollisionShape> SphereCollider::MakeShape(const Vec3& scale) const {
  bool clamped = false;
  // A Bullet sphere can't be stretched, so the largest axis scale wins: radius 0.5 at scale (1, 2,
  // 3) gives 1.5.
  float r = AtLeast(radius * MaxAbs(MaxAbs(scale.x, scale.y), scale.z), kMinSize, this, clamped);
  WarnClamp(this, clamped);
  return std::make_unique<btSphereShape>(r);
}

Vec3 SphereCollider::LocalClosest(const Vec3& p, const Vec3& scale) const {
  float r = std::fabs(radius * MaxAbs(MaxAbs(scale.x, scale.y), scale.z));
  float d = p.magnitude();
  // The inside case also catches a point at the very centre, where d is 0 and the division would
  // fail.
  return d <= r ? p : p * (r / d);
}

size_t SphereCollider::ShapeKey(float* out, size_t room) const { return Put(out, room, {2, radius}); }

void SphereCollider::Describe(engine::Fields<SphereCollider> f) {
  Collider::Describe(f);
  f("radius", &SphereCollider::radius);
}

// ---------------- capsule ----------------
namespace {
void CapsuleDims(const CapsuleCollider* c, const Vec3& scale, float& r, float& half) {
  int d = std::clamp(c->direction, 0, 2);
  float along = std::fabs(scale[d]);
  float across = d == 0 ? MaxAbs(scale.y, scale.z) : (d == 1 ? MaxAbs(scale.x, scale.z) : MaxAbs(scale.x, scale.y));
  r = std::fabs(c->radius * across);
  float h = std::fabs(c->height * along);
  half = std::max(0.0f, h * 0.5f - r);
}
}  // namespace

std::unique_ptr<btCollisionShape> CapsuleCollider::MakeShape(const Vec3& scale) const {
  float r, half;
  CapsuleDims(this, scale, r, half);
  bool clamped = false;
  r = AtLeast(r, kMinSize, this, clamped);
  WarnClamp(this, clamped);
  switch (std::clamp(direction, 0, 2)) {
    // Bullet wants the distance between the cap centres, not the full height.
    case 0: return std::make_unique<btCapsuleShapeX>(r, half * 2);
    case 2: return std::make_unique<btCapsuleShapeZ>(r, half * 2);
    default: return std::make_unique<btCapsuleShape>(r, half * 2);
  }
}

Vec3 CapsuleCollider::LocalClosest(const Vec3& p, const Vec3& scale) const {
  float r, half;
  CapsuleDims(this, scale, r, half);
  int d = std::clamp(direction, 0, 2);
  Vec3 seg;
  // Finds the nearest point on the capsule's core line, then steps from it towards `p` by at most
  // the radius.
  seg[d] = Mathf::Clamp(p[d], -half, half);
  Vec3 off = p - seg;
  float m = off.magnitude();
  return m <= r ? p : seg + off * (r / m);
}

size_t CapsuleCollider::ShapeKey(float* out, size_t room) const {
  return Put(out, room, {3, radius, height, static_cast<float>(direction)});
}

void CapsuleCollider::Describe(engine::Fields<CapsuleCollider> f) {
  Collider::Describe(f);
  f("radius", &CapsuleCollider::radius)("height", &CapsuleCollider::height)("direction", &CapsuleCollider::direction);
}

// ---------------- convex mesh ----------------
std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(const Vec3& scale) const {
  auto hull = std::make_unique<btConvexHullShape>();
  int n = 0;
  for (auto& v : vertices) {
    if (!v.IsFinite()) continue;
    // The false puts off updating the bounds, which is done once after all points are in.
    hull->addPoint(ToBt(Vec3::Scale(v, scale)), false);
    ++n;
  }
  if (n == 0) {
    LogWarning("Physics: mesh collider on '" + name() + "' has no vertices; using a small sphere");
    return std::make_unique<btSphereShape>(kMinSize);
  }
  hull->recalcLocalAabb();
  hull->setMargin(0.005f);
  return hull;
}

Vec3 MeshCollider::LocalClosest(const Vec3& p, const Vec3& scale) const {
  // Bounding box of the hull: close enough for the game's flat pieces.
  if (vertices.empty()) return {};
  Vec3 lo = Vec3::Scale(vertices[0], scale), hi = lo;
  for (auto& v : vertices) {
    Vec3 s = Vec3::Scale(v, scale);
    lo = {std::min(lo.x, s.x), std::min(lo.y, s.y), std::min(lo.z, s.z)};
    hi = {std::max(hi.x, s.x), std::max(hi.y, s.y), std::max(hi.z, s.z)};
  }
  return {Mathf::Clamp(p.x, lo.x, hi.x), Mathf::Clamp(p.y, lo.y, hi.y), Mathf::Clamp(p.z, lo.z, hi.z)};
}

size_t MeshCollider::ShapeKey(float* out, size_t room) const {
  size_t n = 2 + 3 * vertices.size();
  // Writes nothing when the room is short; FullKey then calls again with the size returned.
  if (room < n) return n;
  out[0] = 4;
  out[1] = static_cast<float>(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i)
    out[2 + 3 * i] = vertices[i].x, out[3 + 3 * i] = vertices[i].y, out[4 + 3 * i] = vertices[i].z;
  return n;
}

void MeshCollider::Describe(engine::Fields<MeshCollider> f) {
  Collider::Describe(f);
  f("vertices", &MeshCollider::vertices)("convex", &MeshCollider::convex);
}

TUMBLER_COMPONENT(BoxCollider);
TUMBLER_COMPONENT(SphereCollider);
TUMBLER_COMPONENT(CapsuleCollider);
TUMBLER_COMPONENT(MeshCollider);

}  // namespace engine
