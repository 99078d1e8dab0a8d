#pragma once
// A rectangle laid out inside its parent's rectangle, beside the object's
// Transform. Anchors (0..1 of the parent rect) pin the corners; the pivot
// (0..1 of this rect) is where the Transform's position sits; the anchored
// position is the pivot's offset from the anchor point; the size delta is how
// much larger than the anchors' span the rect is. The rect is in the object's
// own units with the pivot at the origin. A root canvas drives its own rect
// (the screen divided by the scale factor) and Transform.
// Setters place the Transform at once from the parent's current rect; the UI
// system lays out every canvas top-down each frame (Canvas::ForceUpdateCanvases
// does it on demand), so a parent's change reaches its children there.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class RectTransform : public Component {
 public:
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Edge { Left = 0, Right = 1, Top = 2, Bottom = 3 };

  Vec2 anchorMin() const { return anchorMin_; }
  void set_anchorMin(Vec2 v);
  Vec2 anchorMax() const { return anchorMax_; }
  void set_anchorMax(Vec2 v);
  Vec2 pivot() const { return pivot_; }
  void set_pivot(Vec2 v);
  Vec2 anchoredPosition() const { return anchoredPosition_; }
  void set_anchoredPosition(Vec2 v);
  Vec3 anchoredPosition3D() const;
  void set_anchoredPosition3D(const Vec3& v);
  Vec2 sizeDelta() const { return sizeDelta_; }
  void set_sizeDelta(Vec2 v);
  // Lower-left corner relative to the lower-left anchor; upper-right likewise.
  Vec2 offsetMin() const { return anchoredPosition_ - Vec2{sizeDelta_.x * pivot_.x, sizeDelta_.y * pivot_.y}; }
  void set_offsetMin(Vec2 v);
  Vec2 offsetMax() const {
    return anchoredPosition_ + Vec2{sizeDelta_.x * (1 - pivot_.x), sizeDelta_.y * (1 - pivot_.y)};
  }
  void set_offsetMax(Vec2 v);
  // Sets all of anchors, pivot, position and size in one go (no intermediate layout).
  void Set(Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 anchoredPosition, Vec2 sizeDelta);
  // Keeps the anchors, makes the rect `size` long along `axis`.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // Anchors to one edge of the parent, `inset` from it, `size` long.
  void SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size);

  // The rect in own units (pivot at the origin), as of the last layout.
  const Rect& rect() const { return rect_; }
  // Corners in world space: bottom-left, top-left, top-right, bottom-right.
  void GetWorldCorners(Vec3 out[4]) const;
  void GetLocalCorners(Vec3 out[4]) const;
  // A screen point (pixels, y up) in this rect's own units; false when the
  // transform can't be inverted.
  bool ScreenPointToLocal(Vec2 screen, Vec2& local) const;
  bool ContainsScreenPoint(Vec2 screen) const;

  // The parent's rect transform, if any.
  RectTransform* parentRect() const;
  // Lays this rect out from the parent's current rect and places the Transform.
  void Refresh();
  // Lays out from the given parent rect (the UI pass).
  void RefreshFrom(const Rect& parentRect);
  // A root canvas: the rect is `size` around the pivot; the Transform is the canvas's.
  void SetRootSize(Vec2 size);
  bool rootDriven() const { return rootDriven_; }
  // Bumped when the rect's size changes (text and layout caches).
  uint64_t sizeVersion() const { return sizeVersion_; }

  static void Describe(Fields<RectTransform> f);

 private:
  void ApplyRect(Vec2 size);
  Vec2 anchorMin_{0.5f, 0.5f}, anchorMax_{0.5f, 0.5f}, pivot_{0.5f, 0.5f};
  Vec2 anchoredPosition_{0, 0}, sizeDelta_{100, 100};
  Rect rect_{-50, -50, 100, 100};
  bool rootDriven_ = false;
  uint64_t sizeVersion_ = 0;
};

}  // namespace engine
