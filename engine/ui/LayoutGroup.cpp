/*
 * Measures and places the children of a rect. Measuring runs upwards: GetPreferredSize asks a
 * nested group for its PreferredSize, which in turn asks about its own children. Placing runs
 * downwards: SetLayout reads the rect of the group, which must already be up to date, picks the
 * children with LayoutChildren and writes each one through SetChildAlongAxis. Positions are
 * counted from the left and top edges, and a negative size means that nothing was specified.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

TUMBLER_COMPONENT(LayoutElement);
TUMBLER_COMPONENT(HorizontalLayoutGroup);
TUMBLER_COMPONENT(VerticalLayoutGroup);
TUMBLER_COMPONENT(GridLayoutGroup);
TUMBLER_COMPONENT(ContentSizeFitter);

void RectOffset::Describe(Fields<RectOffset> f) {
  f("left", &RectOffset::left)("right", &RectOffset::right)("top", &RectOffset::top)("bottom", &RectOffset::bottom);
}

void LayoutElement::Describe(Fields<LayoutElement> f) {
  f("ignoreLayout", &LayoutElement::ignoreLayout)("minWidth", &LayoutElement::minWidth)(
      "minHeight", &LayoutElement::minHeight)("preferredWidth", &LayoutElement::preferredWidth)(
      "preferredHeight", &LayoutElement::preferredHeight)("flexibleWidth", &LayoutElement::flexibleWidth)(
      "flexibleHeight", &LayoutElement::flexibleHeight);
}

// Derived groups call this first, so padding and alignment are described along with their own
// fields.
void LayoutGroup::Describe(Fields<LayoutGroup> f) {
  f("padding", &LayoutGroup::padding)("childAlignment", &LayoutGroup::childAlignment);
}

void HorizontalOrVerticalLayoutGroup::Describe(Fields<HorizontalOrVerticalLayoutGroup> f) {
  LayoutGroup::Describe(f);
  f("spacing", &HorizontalOrVerticalLayoutGroup::spacing)(
      "childForceExpandWidth", &HorizontalOrVerticalLayoutGroup::childForceExpandWidth)(
      "childForceExpandHeight", &HorizontalOrVerticalLayoutGroup::childForceExpandHeight)(
      "childControlWidth", &HorizontalOrVerticalLayoutGroup::childControlWidth)(
      "childControlHeight", &HorizontalOrVerticalLayoutGroup::childControlHeight)(
      "reverseArrangement", &HorizontalOrVerticalLayoutGroup::reverseArrangement);
}

void GridLayoutGroup::Describe(Fields<GridLayoutGroup> f) {
  LayoutGroup::Describe(f);
  f("cellSize", &GridLayoutGroup::cellSize)("spacing", &GridLayoutGroup::spacing)(
      "startCorner", &GridLayoutGroup::startCorner)("startAxis", &GridLayoutGroup::startAxis)(
      "constraint", &GridLayoutGroup::constraint)("constraintCount", &GridLayoutGroup::constraintCount);
}

void ContentSizeFitter::Describe(Fields<ContentSizeFitter> f) {
  f("horizontalFit", &ContentSizeFitter::horizontalFit)("verticalFit", &ContentSizeFitter::verticalFit);
}

// ---------------- utility ----------------
namespace {
// A disabled LayoutElement counts as absent, so its sizes and its ignoreLayout flag have no
// effect.
LayoutElement* ElementOf(RectTransform* rt) {
  auto* e = rt->GetComponent<LayoutElement>();
  return e && e->enabled() ? e : nullptr;
}
float CurrentSize(RectTransform* rt, int axis) { return axis == 0 ? rt->rect().width : rt->rect().height; }
}  // namespace

namespace LayoutUtility {
float GetMinSize(RectTransform* rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->minWidth : e->minHeight;
    if (v >= 0) return v;
  }
  return 0;
}

// A size set on the LayoutElement wins over the content, but is raised to the minimum: preferred
// 80 with minimum 100 gives 100. Returns -1 when neither element nor content has an answer, and
// the row and column code then falls back to the current size.
float GetPreferredSize(RectTransform* rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->preferredWidth : e->preferredHeight;
    if (v >= 0) return std::max(v, GetMinSize(rt, axis));
  }
  // An object can carry both a background graphic and a layout group; the larger wish wins.
  float best = -1;
  for (auto& c : rt->gameObject()->components()) {
    if (auto* g = dynamic_cast<LayoutGroup*>(c.get()); g && g->enabled())
      best = std::max(best, g->PreferredSize(rt, axis));
    if (auto* gr = dynamic_cast<Graphic*>(c.get()); gr && gr->enabled())
      best = std::max(best, axis == 0 ? gr->preferredWidth() : gr->preferredHeight());
  }
  if (best < 0) return -1;
  return std::max(best, GetMinSize(rt, axis));
}

float GetFlexibleSize(RectTransform* rt, int axis) {
  if (auto* e = ElementOf(rt)) {
    float v = axis == 0 ? e->flexibleWidth : e->flexibleHeight;
    if (v >= 0) return v;
  }
  return 0;
}
}  // namespace LayoutUtility

// ---------------- base ----------------
std::vector<RectTransform*> LayoutGroup::LayoutChildren(RectTransform* self) {
  std::vector<RectTransform*> out;
  for (Transform* t : self->transform()->children()) {
    Object* o = t->gameObject();
    // Looks at the child's own active flag, not that of its ancestors, so a group under an
    // inactive parent can still be measured. Children about to be destroyed are left out so that
    // they hold no gap.
    if (!o->activeSelf() || o->pendingDestroy()) continue;
    auto* rt = o->GetComponent<RectTransform>();
    if (!rt) continue;
    if (auto* e = ElementOf(rt); e && e->ignoreLayout) continue;
    out.push_back(rt);
  }
  return out;
}

// Overwrites the child's anchors on this axis and leaves the other axis alone. With both anchors
// on one edge, the size delta is the size itself. The position is that of the pivot, and y points
// up: pos 10, size 40 and pivot 0.5 give x = 30, but y = -30.
void LayoutGroup::SetChildAlongAxis(RectTransform* c, int axis, float pos, float size) {
  Vec2 aMin = c->anchorMin(), aMax = c->anchorMax(), pos2 = c->anchoredPosition(), sd = c->sizeDelta();
  Vec2 pv = c->pivot();
  if (axis == 0) {
    aMin.x = aMax.x = 0;
    sd.x = size;
    pos2.x = pos + size * pv.x;
  } else {
    aMin.y = aMax.y = 1;
    sd.y = size;
    pos2.y = -pos - size * (1 - pv.y);
  }
  c->Set(aMin, aMax, pv, pos2, sd);
}

float LayoutGroup::AlignmentOnAxis(int axis) const {
  // The enum runs row by row in threes, so the remainder is the column and the quotient the row.
  // MiddleRight is 5: 5 % 3 = 2 gives 1.0 across, 5 / 3 = 1 gives 0.5 down.
  int a = static_cast<int>(childAlignment);
  return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// ---------------- row / column ----------------
float HorizontalOrVerticalLayoutGroup::PreferredSize(RectTransform* self, int axis) {
  auto kids = LayoutChildren(self);
  // The main axis is the one along which the children follow each other; sizes add up there, while
  // the cross axis takes the largest.
  const bool main = (axis == 1) == vertical();
  const bool control = axis == 0 ? childControlWidth : childControlHeight;
  float total = 0;
  for (auto* k : kids) {
    float s = control ? LayoutUtility::GetPreferredSize(k, axis) : -1;
    if (s < 0) s = CurrentSize(k, axis);
    total = main ? total + s : std::max(total, s);
  }
  // Gaps lie only between children: three of 50 with spacing 10 and padding 5 on both sides need
  // 150 + 20 + 10 = 180.
  if (main && kids.size() > 1) total += spacing * static_cast<float>(kids.size() - 1);
  return total + (axis == 0 ? padding.horizontal() : padding.vertical());
}

void HorizontalOrVerticalLayoutGroup::SetLayout(RectTransform* self) {
  auto kids = LayoutChildren(self);
  if (kids.empty()) return;
  if (reverseArrangement) std::reverse(kids.begin(), kids.end());
  const Rect& r = self->rect();
  for (int axis = 0; axis < 2; ++axis) {
    const bool main = (axis == 1) == vertical();
    const bool control = axis == 0 ? childControlWidth : childControlHeight;
    const bool expand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float padStart = axis == 0 ? static_cast<float>(padding.left) : static_cast<float>(padding.top);
    const float available = (axis == 0 ? r.width - padding.horizontal() : r.height - padding.vertical());
    const float align = AlignmentOnAxis(axis);
    std::vector<float> sizes(kids.size());
    std::vector<float> flex(kids.size());
    float used = 0, flexTotal = 0;
    for (size_t i = 0; i < kids.size(); ++i) {
      // The same size choice as in PreferredSize; the two must agree, or a rect fitted to its
      // preferred size would not match its children.
      float s = control ? LayoutUtility::GetPreferredSize(kids[i], axis) : -1;
      if (s < 0) s = CurrentSize(kids[i], axis);
      sizes[i] = s;
      flex[i] = LayoutUtility::GetFlexibleSize(kids[i], axis);
      // Forced expansion gives a child a weight of at least 1; a larger flexible size keeps its
      // larger share.
      if (expand) flex[i] = std::max(flex[i], 1.0f);
      flexTotal += flex[i];
      used += s;
    }
    if (!main) {
      for (size_t i = 0; i < kids.size(); ++i) {
        float s = sizes[i];
        // Across the main axis a controlled child fills the space if it may grow, and is otherwise
        // capped to it. A child that is not controlled keeps its size, even when larger.
        if (control) s = (expand || flex[i] > 0) ? available : std::min(s, available);
        float pos = padStart + (available - s) * align;
        SetChildAlongAxis(kids[i], axis, pos, s);
      }
      continue;
    }
    used += spacing * static_cast<float>(kids.size() - 1);
    // When negative, nothing shrinks: the children keep their sizes from the padding edge on and
    // run past the far side.
    float extra = available - used;
    float pos = padStart;
    // Without flexible children the whole block moves by the alignment. Otherwise the slots take
    // up the extra space and nothing is left to align.
    if (extra > 0 && flexTotal <= 0) pos += extra * align;
    for (size_t i = 0; i < kids.size(); ++i) {
      float slot = sizes[i];
      // Two children of 50 and 100 in 300 with spacing 10 leave 140 extra. With equal weights the
      // slots are 120 and 170; the second starts at 130 and ends at 300.
      if (extra > 0 && flexTotal > 0) slot += extra * flex[i] / flexTotal;
      float s = control ? slot : sizes[i];
      // A child that is not controlled keeps its size and is aligned inside its wider slot.
      float inSlot = (slot - s) * align;
      SetChildAlongAxis(kids[i], axis, pos + inSlot, s);
      pos += slot + spacing;
    }
  }
}

// ---------------- grid ----------------
void GridLayoutGroup::Counts(RectTransform* self, int n, int& cols, int& rows) const {
  if (constraint == Constraint::FixedColumnCount) {
    cols = std::max(1, constraintCount);
    // Integer division rounded up: 7 children in 3 columns need (7 + 2) / 3 = 3 rows.
    rows = (n + cols - 1) / cols;
  } else if (constraint == Constraint::FixedRowCount) {
    rows = std::max(1, constraintCount);
    cols = (n + rows - 1) / rows;
  } else {
    // One spacing is added because the last column has no gap after it: width 320 with cells of
    // 100 and spacing 10 gives 330 / 110 = 3. The small tolerance keeps an exact fit from losing a
    // column to rounding.
    float w = self->rect().width - padding.horizontal() + spacing.x;
    cols = std::max(1, static_cast<int>(std::floor((w + 0.001f) / (cellSize.x + spacing.x))));
    rows = (n + cols - 1) / cols;
  }
  rows = std::max(rows, 1);
}

float GridLayoutGroup::PreferredSize(RectTransform* self, int axis) {
  int n = static_cast<int>(LayoutChildren(self).size());
  int cols = 1, rows = 1;
  Counts(self, n, cols, rows);
  if (axis == 0) {
    // The flexible column count depends on the current width, so the preferred width asks for a
    // roughly square block instead: 7 children give 3 columns. The height below still uses the
    // rows that fit the current width.
    if (constraint == Constraint::Flexible) cols = std::max(1, static_cast<int>(std::ceil(std::sqrt(n))));
    return padding.horizontal() + cols * cellSize.x + (cols - 1) * spacing.x;
  }
  return padding.vertical() + rows * cellSize.y + (rows - 1) * spacing.y;
}

void GridLayoutGroup::SetLayout(RectTransform* self) {
  auto kids = LayoutChildren(self);
  int n = static_cast<int>(kids.size());
  if (n == 0) return;
  int cols = 1, rows = 1;
  Counts(self, n, cols, rows);
  // Counts only columns and rows that hold children, so that two children in a five-column grid
  // are aligned as a block of two.
  int usedCols = startAxis == Axis::Horizontal ? std::min(cols, n) : (n + rows - 1) / rows;
  int usedRows = startAxis == Axis::Horizontal ? (n + cols - 1) / cols : std::min(rows, n);
  const Rect& r = self->rect();
  float blockW = usedCols * cellSize.x + (usedCols - 1) * spacing.x;
  float blockH = usedRows * cellSize.y + (usedRows - 1) * spacing.y;
  float startX = padding.left + (r.width - padding.horizontal() - blockW) * AlignmentOnAxis(0);
  float startY = padding.top + (r.height - padding.vertical() - blockH) * AlignmentOnAxis(1);
  int corner = static_cast<int>(startCorner);
  for (int i = 0; i < n; ++i) {
    int cx, cy;
    if (startAxis == Axis::Horizontal) {
      cx = i % cols;
      cy = i / cols;
    } else {
      cx = i / rows;
      cy = i % rows;
    }
    // Odd corners are on the right and the last two at the bottom. Mirroring stays within the used
    // block: with UpperRight and 3 used columns, the first child goes to column 2.
    if (corner % 2 == 1) cx = usedCols - 1 - cx;
    if (corner / 2 == 1) cy = usedRows - 1 - cy;
    SetChildAlongAxis(kids[i], 0, startX + cx * (cellSize.x + spacing.x), cellSize.x);
    SetChildAlongAxis(kids[i], 1, startY + cy * (cellSize.y + spacing.y), cellSize.y);
  }
}

// ---------------- fitter ----------------
void ContentSizeFitter::Fit(RectTransform* self, const Rect& parentRect) {
  // Width comes first: setting the size delta normally updates the rect at once, so a flexible
  // grid counts its rows for the new width when its height is asked for.
  for (int axis = 0; axis < 2; ++axis) {
    FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) continue;
    float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(self, axis)
                                          : LayoutUtility::GetPreferredSize(self, axis);
    if (size < 0) continue;
    Vec2 sd = self->sizeDelta();
    // The part of the size that comes from the anchors. In a parent 400 wide, anchors at 0.25 and
    // 0.75 give 200, so a wanted width of 300 needs a delta of 100.
    float span = axis == 0 ? parentRect.width * (self->anchorMax().x - self->anchorMin().x)
                           : parentRect.height * (self->anchorMax().y - self->anchorMin().y);
    if (axis == 0) sd.x = size - span;
    else sd.y = size - span;
    if (sd != self->sizeDelta()) self->set_sizeDelta(sd);
  }
}

}  // namespace engine
