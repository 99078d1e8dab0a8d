/*
 * Declares the tree node that places an object in the world. Local position, rotation and scale
 * are the stored truth; world getters go through localToWorldMatrix() or rotation(), which refresh
 * the cache when it is dirty, and the direction and point helpers build on those two. Code that
 * writes a local field directly must call MarkDirty afterwards, or this node and its descendants
 * keep serving old world values.
 */
#pragma once
// Position, rotation and scale in a parent-child hierarchy. World values are
// cached and recomputed only after a change up the chain.
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"

namespace engine {

class Transform : public Component {
 public:
  Transform() = default;

  Transform* parent() const { return parent_; }
  // worldPositionStays keeps the world pose, as a re-parent normally should.
  void SetParent(Transform* parent, bool worldPositionStays = true);
  // A live reference: re-parenting or reordering a child while looping over it invalidates the
  // iterators, so copy it first.
  const std::vector<Transform*>& children() const { return children_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  Transform* Find(const std::string& path) const;  // "a/b/c" below this one
  Transform* root() const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Transform* other) const;  // true for itself too
  // Children become roots and keep their world pose.
  void DetachChildren();

  const Vec3& localPosition() const { return localPosition_; }
  void set_localPosition(const Vec3& p);
  const Quat& localRotation() const { return localRotation_; }
  void set_localRotation(const Quat& q);
  const Vec3& localScale() const { return localScale_; }
  void set_localScale(const Vec3& s);
  // Computed from the quaternion, so the angles read back can differ from those set while meaning
  // the same rotation.
  Vec3 localEulerAngles() const { return localRotation_.eulerAngles(); }
  void set_localEulerAngles(const Vec3& e) { set_localRotation(Quat::Euler(e)); }

  Vec3 position() const;
  void set_position(const Vec3& p);
  Quat rotation() const;
  void set_rotation(const Quat& q);
  Vec3 eulerAngles() const { return rotation().eulerAngles(); }
  void set_eulerAngles(const Vec3& e) { set_rotation(Quat::Euler(e)); }
  Vec3 lossyScale() const;
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  void SetLocalPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 right() const { return rotation() * Vec3::right(); }
  Vec3 up() const { return rotation() * Vec3::up(); }
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  // Takes the turn from the world axis to v and replaces the whole rotation, so any earlier roll
  // about v is lost.
  void set_right(const Vec3& v) { set_rotation(Quat::FromToRotation(Vec3::right(), v)); }
  void set_up(const Vec3& v) { set_rotation(Quat::FromToRotation(Vec3::up(), v)); }

  void Translate(const Vec3& delta, bool worldSpace = false);
  void Rotate(const Vec3& euler, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);

  // Points take translation, rotation and scale; directions take rotation only and keep their
  // length; vectors take rotation and scale but no translation.
  Vec3 TransformPoint(const Vec3& p) const { return localToWorldMatrix().MultiplyPoint(p); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return worldToLocalMatrix().MultiplyPoint(p); }
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return rotation().inverse() * d; }
  Vec3 TransformVector(const Vec3& v) const { return localToWorldMatrix().MultiplyVector(v); }
  Vec3 InverseTransformVector(const Vec3& v) const { return worldToLocalMatrix().MultiplyVector(v); }

  const Mat4& localToWorldMatrix() const;
  // The inverse is not cached: each call computes it again, so keep the result when converting
  // many points.
  Mat4 worldToLocalMatrix() const { return localToWorldMatrix().inverse(); }

  // Bumped on every change of this transform's world pose; cheap change checks.
  uint64_t version() const { return version_; }
  // Set by MarkDirty, also when an ancestor changes; nothing in this class clears it, so the
  // reader does.
  bool hasChanged = false;

 private:
  friend class Object;
  friend class World;
  void MarkDirty();
  void RemoveChild(Transform* child);

  Transform* parent_ = nullptr;
  // Plain pointers in sibling order; the node does not delete its children.
  std::vector<Transform*> children_;
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  // Mutable because const getters fill the cache. A read can therefore write, here and in the
  // ancestors, so reads from several threads need locking.
  mutable Mat4 world_{};
  mutable Quat worldRotation_{};
  // Starts true so that the first world read builds the matrix.
  mutable bool dirty_ = true;
  uint64_t version_ = 0;
};

}  // namespace engine
