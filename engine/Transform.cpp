/*
 * Keeps each pose as local values and derives the world matrix and rotation from them on demand.
 * The local setters store a value and call MarkDirty, which flags the whole subtree; the next
 * world read climbs to the parents, rebuilds what is dirty and caches it. World setters first
 * convert through the parent's inverse, then end in the local setters. SetParent changes both
 * sides of the parent-child link together and refuses cycles, which the recursive walks here rely
 * on.
 */
#include "engine/Transform.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

void Transform::MarkDirty() {
  // Children inherit the change; stop early where a subtree is already dirty
  // only when its version was bumped too, so hasChanged stays right.
  dirty_ = true;
  hasChanged = true;
  ++version_;
  // Every descendant is visited, dirty or not, so that each one's version_ and hasChanged also
  // record this change.
  for (auto* c : children_) c->MarkDirty();
}

const Mat4& Transform::localToWorldMatrix() const {
  if (dirty_) {
    Mat4 local = Mat4::TRS(localPosition_, localRotation_, localScale_);
    if (parent_) {
      // The parent refreshes itself first, so a chain is rebuilt from the root down. With the
      // parent at x 5 and scale 2, a child at local x 1 lands at x 7.
      world_ = parent_->localToWorldMatrix() * local;
      // Rotation is kept apart from the matrix, where scale is mixed in; normalizing stops
      // rounding errors from growing down the chain.
      worldRotation_ = (parent_->rotation() * localRotation_).normalized();
    } else {
      world_ = local;
      worldRotation_ = localRotation_;
    }
    dirty_ = false;
  }
  return world_;
}

Vec3 Transform::position() const {
  const Mat4& m = localToWorldMatrix();
  return {m.m[12], m.m[13], m.m[14]};
}

void Transform::set_position(const Vec3& p) {
  if (!p.IsFinite()) {
    LogError("Transform position is not finite; ignored (" + name() + ")");
    return;
  }
  set_localPosition(parent_ ? parent_->InverseTransformPoint(p) : p);
}

Quat Transform::rotation() const {
  // Called for its side effect: it brings worldRotation_ up to date.
  localToWorldMatrix();
  return worldRotation_;
}

void Transform::set_rotation(const Quat& q) {
  // World rotation is parent * local, so the local part is the parent's inverse times q.
  set_localRotation(parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized());
}

Vec3 Transform::lossyScale() const {
  Vec3 s = localScale_;
  // Multiplies scales axis by axis and ignores rotation, so under a rotated parent with uneven
  // scale the result is only approximate.
  for (Transform* p = parent_; p; p = p->parent_) s = Vec3::Scale(s, p->localScale_);
  return s;
}

void Transform::set_localPosition(const Vec3& p) {
  if (!p.IsFinite()) {
    LogError("Transform position is not finite; ignored (" + name() + ")");
    return;
  }
  localPosition_ = p;
  MarkDirty();
}

void Transform::set_localRotation(const Quat& q) {
  localRotation_ = q;
  MarkDirty();
}

void Transform::set_localScale(const Vec3& s) {
  localScale_ = s;
  MarkDirty();
}

void Transform::SetPositionAndRotation(const Vec3& p, const Quat& q) {
  set_rotation(q);
  set_position(p);
}

void Transform::SetLocalPositionAndRotation(const Vec3& p, const Quat& q) {
  localPosition_ = p;
  localRotation_ = q;
  MarkDirty();
}

void Transform::Translate(const Vec3& d, bool worldSpace) {
  // A local delta is turned but not scaled, so its length stays in world units whatever the scale.
  set_position(position() + (worldSpace ? d : TransformDirection(d)));
}

void Transform::Rotate(const Vec3& euler, bool worldSpace) {
  Quat q = Quat::Euler(euler);
  // Multiplying on the left turns about the world axes, on the right about the transform's own
  // axes.
  if (worldSpace) set_rotation(q * rotation());
  else set_localRotation((localRotation_ * q).normalized());
}

void Transform::RotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = Quat::AngleAxis(degrees, axis);
  Vec3 p = position();
  // The offset from the pivot is turned, then the object by the same amount, so it keeps the same
  // side toward the pivot.
  set_position(point + q * (p - point));
  set_rotation(q * rotation());
}

Transform* Transform::GetChild(int index) const {
  if (index < 0 || index >= childCount()) {
    LogError("Transform child out of bounds");
    return nullptr;
  }
  return children_[index];
}

Transform* Transform::Find(const std::string& path) const {
  const Transform* cur = this;
  size_t start = 0;
  while (cur && start <= path.size()) {
    size_t slash = path.find('/', start);
    std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    Transform* next = nullptr;
    // The first child with a matching name wins and there is no backtracking: with two children
    // "a", "a/b" searches only the first. A trailing slash asks for a child with an empty name.
    for (auto* c : cur->children_)
      if (c->gameObject()->name == part) {
        next = c;
        break;
      }
    if (!next) return nullptr;
    cur = next;
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return const_cast<Transform*>(cur == this ? nullptr : cur);
}

Transform* Transform::root() const {
  const Transform* t = this;
  while (t->parent_) t = t->parent_;
  return const_cast<Transform*>(t);
}

int Transform::GetSiblingIndex() const {
  if (!parent_) {
    // Roots are ordered by creation.
    int i = 0;
    for (auto* o : detail::AllObjects()) {
      if (!o || o->transform()->parent_) continue;
      if (o == gameObject()) return i;
      ++i;
    }
    return 0;
  }
  auto& sib = parent_->children_;
  return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
  if (!parent_) return;
  auto& sib = parent_->children_;
  auto it = std::find(sib.begin(), sib.end(), this);
  if (it == sib.end()) return;
  sib.erase(it);
  // Clamped after the erase, so the limit counts only the other siblings: of three children, index
  // 5 becomes 2, the last place.
  index = std::clamp(index, 0, static_cast<int>(sib.size()));
  sib.insert(sib.begin() + index, this);
}

void Transform::SetAsLastSibling() {
  if (parent_) SetSiblingIndex(static_cast<int>(parent_->children_.size()));
}

bool Transform::IsChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == other) return true;
  return false;
}

void Transform::RemoveChild(Transform* child) {
  children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf is true for the transform itself, so this also refuses parenting to itself. A cycle
  // would make MarkDirty and root() run forever.
  if (parent && parent->IsChildOf(this)) {
    LogError("Can't parent a transform to its own child (" + name() + ")");
    return;
  }
  Object* self = gameObject();
  if (parent && parent->gameObject()->isPrototype() != self->isPrototype()) {
    LogError("Can't mix template objects and scene objects in one hierarchy (" + name() + ")");
    return;
  }
  // Active state and world pose are read while the old parent is still linked; afterwards they
  // would reflect the new one.
  bool wasActive = self->activeInHierarchy();
  Vec3 wp;
  Quat wr;
  Vec3 ws;
  if (worldPositionStays) {
    wp = position();
    wr = rotation();
    ws = lossyScale();
  }
  if (parent_) parent_->RemoveChild(this);
  parent_ = parent;
  if (parent_) parent_->children_.push_back(this);
  if (worldPositionStays) {
    if (parent_) {
      localPosition_ = parent_->InverseTransformPoint(wp);
      localRotation_ = (parent_->rotation().inverse() * wr).normalized();
      Vec3 ps = parent_->lossyScale();
      // A world scale of 6 under a parent scale of 2 becomes 3 locally. On an axis where the
      // parent's scale is 0 no local value can restore it, so the world scale is stored as is.
      localScale_ = {ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y,
                     ps.z != 0 ? ws.z / ps.z : ws.z};
    } else {
      localPosition_ = wp;
      localRotation_ = wr;
      localScale_ = ws;
    }
  }
  MarkDirty();
  bool nowActive = self->activeInHierarchy();
  if (wasActive != nowActive) self->SetActiveRecursive(nowActive);
}

void Transform::DetachChildren() {
  // SetParent removes each child from children_, so the loop must run over a copy.
  auto copy = children_;
  for (auto* c : copy) c->SetParent(nullptr, true);
}

}  // namespace engine
