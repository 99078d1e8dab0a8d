/*
 * Turns anchors, pivot, anchored position and size delta into a rect and a local position. Setters
 * store their values and call Refresh, which reads the parent's current rect, so a parent must be
 * up to date before its children. Nothing here walks down to the children; RefreshFrom lets a
 * caller pass in the parent rect. The rect is measured from the pivot, which sits at the local
 * origin.
 */
#include "engine/ui/RectTransform.h"

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"

namespace engine {

TUMBLER_COMPONENT(RectTransform);

void RectTransform::Describe(Fields<RectTransform> f) {
  f("anchorMin", &RectTransform::anchorMin_)("anchorMax", &RectTransform::anchorMax_)("pivot", &RectTransform::pivot_)(
      "anchoredPosition", &RectTransform::anchoredPosition_)("sizeDelta", &RectTransform::sizeDelta_);
}

// Only the direct parent counts. If it has no RectTransform the result is null, and Refresh takes
// the size delta as the whole size.
RectTransform* RectTransform::parentRect() const {
  Transform* p = transform()->parent();
  return p ? p->gameObject()->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::set_anchorMin(Vec2 v) { anchorMin_ = v; Refresh(); }
void RectTransform::set_anchorMax(Vec2 v) { anchorMax_ = v; Refresh(); }
void RectTransform::set_pivot(Vec2 v) { pivot_ = v; Refresh(); }
void RectTransform::set_anchoredPosition(Vec2 v) { anchoredPosition_ = v; Refresh(); }
void RectTransform::set_sizeDelta(Vec2 v) { sizeDelta_ = v; Refresh(); }

Vec3 RectTransform::anchoredPosition3D() const {
  return {anchoredPosition_.x, anchoredPosition_.y, transform()->localPosition().z};
}

void RectTransform::set_anchoredPosition3D(const Vec3& v) {
  anchoredPosition_ = {v.x, v.y};
  Vec3 lp = transform()->localPosition();
  // Depth is kept only in the Transform; RefreshFrom writes x and y and carries z over.
  if (lp.z != v.z) transform()->set_localPosition({lp.x, lp.y, v.z});
  Refresh();
}

// Moves the lower left corner while the upper right one stays. With pivot 0.5 and a move of 10,
// the size drops by 10 and the pivot moves by 5, so the far edge shifts by 5 - 5 = 0.
void RectTransform::set_offsetMin(Vec2 v) {
  Vec2 d = v - offsetMin();
  sizeDelta_ -= d;
  anchoredPosition_ += Vec2{d.x * (1 - pivot_.x), d.y * (1 - pivot_.y)};
  Refresh();
}

void RectTransform::set_offsetMax(Vec2 v) {
  Vec2 d = v - offsetMax();
  sizeDelta_ += d;
  anchoredPosition_ += Vec2{d.x * pivot_.x, d.y * pivot_.y};
  Refresh();
}

// Stores all five values before one Refresh, so no rect is computed from a mix of old and new
// ones.
void RectTransform::Set(Vec2 aMin, Vec2 aMax, Vec2 p, Vec2 pos, Vec2 size) {
  anchorMin_ = aMin;
  anchorMax_ = aMax;
  pivot_ = p;
  anchoredPosition_ = pos;
  sizeDelta_ = size;
  Refresh();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  int i = static_cast<int>(axis);
  RectTransform* parent = parentRect();
  float parentSize = 0;
  if (parent) parentSize = i == 0 ? parent->rect().width : parent->rect().height;
  float span = i == 0 ? anchorMax_.x - anchorMin_.x : anchorMax_.y - anchorMin_.y;
  // Removes what the anchors already contribute: size 120 in a parent of 400 with a span of 0.25
  // gives a delta of 20. Without a parent rect the delta is the size.
  float d = size - parentSize * span;
  if (i == 0) sizeDelta_.x = d;
  else sizeDelta_.y = d;
  Refresh();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
  int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
  bool end = edge == Edge::Top || edge == Edge::Right;
  float a = end ? 1.0f : 0.0f;
  if (axis == 0) {
    anchorMin_.x = anchorMax_.x = a;
    sizeDelta_.x = size;
    // Insets count inwards, so they are negative from the right or top edge. Right edge, inset 10,
    // size 100 and pivot 0.5 put the pivot at -10 - 50 = -60.
    anchoredPosition_.x = end ? -inset - size * (1 - pivot_.x) : inset + size * pivot_.x;
  } else {
    anchorMin_.y = anchorMax_.y = a;
    sizeDelta_.y = size;
    anchoredPosition_.y = end ? -inset - size * (1 - pivot_.y) : inset + size * pivot_.y;
  }
  Refresh();
}

void RectTransform::ApplyRect(Vec2 size) {
  Rect r{-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
  // Counts size changes only; a new pivot shifts the rect without raising the version.
  if (r.width != rect_.width || r.height != rect_.height) ++sizeVersion_;
  rect_ = r;
}

void RectTransform::SetRootSize(Vec2 size) {
  // From here on Refresh and RefreshFrom return early, so setters still store values but no longer
  // change the rect.
  rootDriven_ = true;
  pivot_ = {0.5f, 0.5f};
  ApplyRect(size);
}

void RectTransform::Refresh() {
  if (rootDriven_) return;
  if (RectTransform* p = parentRect()) {
    RefreshFrom(p->rect());
  } else {
    ApplyRect(sizeDelta_);
  }
}

void RectTransform::RefreshFrom(const Rect& pr) {
  if (rootDriven_) return;
  Vec2 size{pr.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
            pr.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
  ApplyRect(size);
  // The anchor reference point: between the anchors, weighted by the pivot.
  float ax = pr.x + pr.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x);
  // The parent's rect starts at minus its pivot offset, hence pr.x and pr.y: a parent of width 400
  // with pivot 0.5 starts at -200, and a centred anchor lands at 0.
  float ay = pr.y + pr.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y);
  Transform* t = transform();
  const Vec3& lp = t->localPosition();
  Vec3 want{ax + anchoredPosition_.x, ay + anchoredPosition_.y, lp.z};
  // Skips the write when nothing moved, so repeated refreshes leave the Transform untouched.
  if (want.x != lp.x || want.y != lp.y) t->set_localPosition(want);
}

// The order is bottom left, top left, top right, bottom right.
void RectTransform::GetLocalCorners(Vec3 out[4]) const {
  out[0] = {rect_.x, rect_.y, 0};
  out[1] = {rect_.x, rect_.yMax(), 0};
  out[2] = {rect_.xMax(), rect_.yMax(), 0};
  out[3] = {rect_.xMax(), rect_.y, 0};
}

void RectTransform::GetWorldCorners(Vec3 out[4]) const {
  GetLocalCorners(out);
  const Mat4& m = transform()->localToWorldMatrix();
  for (int i = 0; i < 4; ++i) out[i] = m.MultiplyPoint(out[i]);
}

bool RectTransform::ScreenPointToLocal(Vec2 screen, Vec2& local) const {
  // UI world space is screen pixels, so the point is a world point on the
  // canvas plane.
  const Mat4& m = transform()->localToWorldMatrix();
  float a = m.at(0, 0), b = m.at(0, 1), c = m.at(1, 0), d = m.at(1, 1);
  float det = a * d - b * c;
  // A rect scaled to zero on an axis has no inverse, so no local point exists and local is left
  // unset.
  if (std::fabs(det) < 1e-12f) return false;
  float px = screen.x - m.at(0, 3), py = screen.y - m.at(1, 3);
  // Inverts the 2x2 part by hand, after the translation is removed. With scale 2 and offset (100,
  // 50), screen point (120, 70) gives (10, 10).
  local = {(d * px - b * py) / det, (-c * px + a * py) / det};
  return true;
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  Vec2 l;
  if (!ScreenPointToLocal(screen, l)) return false;
  // All four edges count as inside, so a point on a shared border hits both neighbours.
  return l.x >= rect_.x && l.x <= rect_.xMax() && l.y >= rect_.y && l.y <= rect_.yMax();
}

}  // namespace engine
