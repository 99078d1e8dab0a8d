#pragma once
// Automatic placement of a rect's children: in a row, in a column or in a
// grid, with padding, spacing and a child alignment. Children with a
// LayoutElement marked ignoreLayout, or inactive, are left alone. Sizes come
// from LayoutElement, then from the child's graphic (text, image) or layout
// group, else the child's current size. ContentSizeFitter sizes a rect to its
// preferred size (of its layout group or graphic).
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

class RectTransform;

enum class TextAnchor {
  UpperLeft = 0, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight
};

struct RectOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  int horizontal() const { return left + right; }
  int vertical() const { return top + bottom; }
  static void Describe(Fields<RectOffset> f);
};

class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
  float minWidth = -1, minHeight = -1;
  float preferredWidth = -1, preferredHeight = -1;
  float flexibleWidth = -1, flexibleHeight = -1;
  static void Describe(Fields<LayoutElement> f);
};

class LayoutGroup : public Component {
 public:
  RectOffset padding;
  TextAnchor childAlignment = TextAnchor::UpperLeft;
  // Places the children of `self` inside its rect.
  virtual void SetLayout(RectTransform* self) = 0;
  // Preferred size of `self` along an axis (0 x, 1 y) from its children.
  virtual float PreferredSize(RectTransform* self, int axis) = 0;

  static void Describe(Fields<LayoutGroup> f);

 protected:
  // Children taking part, in order.
  static std::vector<RectTransform*> LayoutChildren(RectTransform* self);
  // Places one child along an axis: position from the parent's top or left edge.
  static void SetChildAlongAxis(RectTransform* child, int axis, float pos, float size);
  float AlignmentOnAxis(int axis) const;
};

class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
 public:
  float spacing = 0;
  bool childForceExpandWidth = true, childForceExpandHeight = true;
  bool childControlWidth = false, childControlHeight = false;
  bool reverseArrangement = false;
  void SetLayout(RectTransform* self) override;
  float PreferredSize(RectTransform* self, int axis) override;
  static void Describe(Fields<HorizontalOrVerticalLayoutGroup> f);

 protected:
  virtual bool vertical() const = 0;
};

class HorizontalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static void Describe(Fields<HorizontalLayoutGroup> f) { HorizontalOrVerticalLayoutGroup::Describe(f); }

 protected:
  bool vertical() const override { return false; }
};

class VerticalLayoutGroup : public HorizontalOrVerticalLayoutGroup {
 public:
  static void Describe(Fields<VerticalLayoutGroup> f) { HorizontalOrVerticalLayoutGroup::Describe(f); }

 protected:
  bool vertical() const override { return true; }
};

class GridLayoutGroup : public LayoutGroup {
 public:
  enum class Corner { UpperLeft = 0, UpperRight, LowerLeft, LowerRight };
  enum class Axis { Horizontal = 0, Vertical = 1 };
  enum class Constraint { Flexible = 0, FixedColumnCount, FixedRowCount };
  Vec2 cellSize{100, 100};
  Vec2 spacing{0, 0};
  Corner startCorner = Corner::UpperLeft;
  Axis startAxis = Axis::Horizontal;
  Constraint constraint = Constraint::Flexible;
  int constraintCount = 2;
  void SetLayout(RectTransform* self) override;
  float PreferredSize(RectTransform* self, int axis) override;
  static void Describe(Fields<GridLayoutGroup> f);

 private:
  void Counts(RectTransform* self, int n, int& cols, int& rows) const;
};

class ContentSizeFitter : public Component {
 public:
  enum class FitMode { Unconstrained = 0, MinSize, PreferredSize };
  FitMode horizontalFit = FitMode::Unconstrained;
  FitMode verticalFit = FitMode::Unconstrained;
  // Sets `self`'s size delta so its rect has the preferred size.
  void Fit(RectTransform* self, const Rect& parentRect);
  static void Describe(Fields<ContentSizeFitter> f);
};

namespace LayoutUtility {
float GetPreferredSize(RectTransform* rt, int axis);
float GetMinSize(RectTransform* rt, int axis);
float GetFlexibleSize(RectTransform* rt, int axis);
}  // namespace LayoutUtility

}  // namespace engine
