#pragma once
// Shape attached to an object. A collider belongs to the nearest Rigidbody on
// its object or above it; without one it is static geometry.
#include <memory>

#include "engine/Bounds.h"
#include "engine/Component.h"
#include "engine/physics/PhysicsTypes.h"

class btCollisionShape;
class btCollisionObject;

namespace engine {

class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger = false;
  PhysicMaterial material;
  Vec3 center;  // local offset

  // The body this collider moves with (on its object or an ancestor).
  Rigidbody* attachedRigidbody() const;
  int layer() const;
  // World-space axis-aligned bounds.
  Bounds bounds() const;
  // Nearest point of the collider to `position` (the point itself when inside).
  Vec3 ClosestPoint(const Vec3& position) const;

  void OnEnable() override;
  void OnDisable() override;

  uint32_t colliderId() const { return id_; }

  // ---- for the physics world ----
  // Shape in the object's local frame, scaled by `scale`.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
  // Nearest point in the object's local (unscaled shape) frame.
  virtual Vec3 LocalClosest(const Vec3& local, const Vec3& scale) const = 0;
  // Numbers that rebuild the shape when they change: writes up to `room` of
  // them to `out` and returns how many there are.
  virtual size_t ShapeKey(float* out, size_t room) const = 0;
  // The shape numbers followed by scale and centre, as the world compares them.
  void FullKey(std::vector<float>& out) const;
  struct Built;
  Built* built() const { return built_.get(); }

  static void Describe(engine::Fields<Collider> f);

 private:
  friend class PhysicsWorld;
  std::unique_ptr<Built> built_;
  uint32_t id_;
  bool registered_ = false;
};

class BoxCollider : public Collider {
 public:
  Vec3 size{1, 1, 1};
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 LocalClosest(const Vec3& local, const Vec3& scale) const override;
  size_t ShapeKey(float* out, size_t room) const override;
  static void Describe(engine::Fields<BoxCollider> f);
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 LocalClosest(const Vec3& local, const Vec3& scale) const override;
  size_t ShapeKey(float* out, size_t room) const override;
  static void Describe(engine::Fields<SphereCollider> f);
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2;
  int direction = 1;  // 0 x, 1 y, 2 z
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 LocalClosest(const Vec3& local, const Vec3& scale) const override;
  size_t ShapeKey(float* out, size_t room) const override;
  static void Describe(engine::Fields<CapsuleCollider> f);
};

// Convex hull of a runtime mesh's vertices.
class MeshCollider : public Collider {
 public:
  std::vector<Vec3> vertices;
  bool convex = true;
  void SetMesh(std::vector<Vec3> v) { vertices = std::move(v); }
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 LocalClosest(const Vec3& local, const Vec3& scale) const override;
  size_t ShapeKey(float* out, size_t room) const override;
  static void Describe(engine::Fields<MeshCollider> f);
};

}  // namespace engine
