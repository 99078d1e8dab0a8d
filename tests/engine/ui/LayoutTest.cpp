/*
 * Places rectangles under a canvas of known size, runs the layout and compares the resulting
 * corners with figures worked out by hand. ExpectCorners does the comparing for single rects,
 * scaled canvases and layout groups alike. Expected corners are in screen pixels from the bottom
 * left, while sizes given to children of a scaled canvas are in canvas units. Layout runs in Step
 * or ForceUpdateCanvases, so one of them comes before corners that depend on a parent or a group
 * are read.
 */
#include <gtest/gtest.h>

#include "UITestUtil.h"
#include "engine/ui/LayoutGroup.h"

using namespace engine;
using namespace ui_test;

namespace {

// Corner 0 is the bottom left and corner 2 the top right; two opposite corners are enough for a
// rectangle that is not rotated.
void ExpectCorners(RectTransform* rt, float x0, float y0, float x1, float y1, const std::string& what) {
  Vec3 c[4];
  rt->GetWorldCorners(c);
  EXPECT_NEAR(c[0].x, x0, 0.01f) << what;
  EXPECT_NEAR(c[0].y, y0, 0.01f) << what;
  EXPECT_NEAR(c[2].x, x1, 0.01f) << what;
  EXPECT_NEAR(c[2].y, y1, 0.01f) << what;
}

// The size adds to the span between the anchors, and the pivot is placed at the same fraction of
// that span plus the position. In the last case the span is 400..800 and the pivot lies at 400 +
// 0.25 * 400 + 10 = 510, so the left edge is 510 - 0.25 * 400 = 410 and the right edge 810.
TEST(RectLayout, AnchorsPivotsAndOffsetsOnAScreen) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  struct Case {
    const char* name;
    Vec2 aMin, aMax, pivot, pos, size;
    float x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, 350, 275, 450, 325},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, 10, 20, 110, 70},
      {"top-right, pivot top-right", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {40, 40}, 755, 555, 795, 595},
      {"stretched with insets", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -40}, 10, 20, 790, 580},
      {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, 0, 520, 800, 600},
      {"right half, pivot off centre", {0.5f, 0}, {1, 1}, {0.25f, 0}, {10, 0}, {0, 0}, 410, 0, 810, 600},
  };
  for (const Case& c : cases) {
    RectTransform* rt = sc.MakeRect(canvas, c.name, c.aMin, c.aMax, c.pos, c.size, c.pivot);
    Canvas::ForceUpdateCanvases();
    ExpectCorners(rt, c.x0, c.y0, c.x1, c.y1, c.name);
  }
}

TEST(RectLayout, OffsetsAndEdgeInsetsMatchTheCorners) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  RectTransform* rt = sc.MakeRect(canvas, "r", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  rt->set_offsetMin({10, 20});
  // The upper offset is measured from the top right anchor, so insets are negative: 800 - 30 = 770
  // and 600 - 40 = 560.
  rt->set_offsetMax({-30, -40});
  ExpectCorners(rt, 10, 20, 770, 560, "offsets");
  EXPECT_EQ(rt->offsetMin(), (Vec2{10, 20}));
  EXPECT_EQ(rt->offsetMax(), (Vec2{-30, -40}));
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 5, 50);
  // The top edge lies 5 below 600 and the bottom 50 below that, at 545. The horizontal extent must
  // stay as the offsets left it.
  ExpectCorners(rt, 10, 545, 770, 595, "top edge");
  // A child follows its parent on the next layout.
  RectTransform* child = sc.MakeRect(rt, "c", {0, 0}, {1, 1}, {0, 0}, {0, 0});
  rt->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 0, 200);
  Canvas::ForceUpdateCanvases();
  ExpectCorners(child, 0, 545, 200, 595, "child");
}

// Matching blends the two ratios as powers, (w / 1080)^(1 - match) * (h / 1920)^match. For 1920 x
// 1080 at 0.5 that is the root of 1.7778 * 0.5625 = 1, where a plain average would give about
// 1.17. Expand takes the smaller ratio and Shrink the larger.
TEST(RectLayout, ScalerMatchesWidthHeightOrABlend) {
  struct Case {
    int w, h;
    CanvasScaler::ScreenMatchMode mode;
    float match, scale;
  };
  // Reference 1080 x 1920 (portrait phone).
  const Case cases[] = {
      {540, 960, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 0.5f},
      {1080, 1920, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
      {1920, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0, 1.7777778f},
      {1920, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 0.5625f},
      {1920, 1080, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 0.5f, 1},
      {720, 1600, CanvasScaler::ScreenMatchMode::MatchWidthOrHeight, 1, 0.8333333f},
      {1920, 1080, CanvasScaler::ScreenMatchMode::Expand, 0, 0.5625f},
      {1920, 1080, CanvasScaler::ScreenMatchMode::Shrink, 0, 1.7777778f},
  };
  for (const Case& c : cases) {
    // The screen size is given when the scene is built, so each case needs a scene of its own.
    UIScene sc(c.w, c.h);
    Canvas* canvas = sc.MakeCanvas();
    auto* scaler = canvas->gameObject()->AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    scaler->screenMatchMode = c.mode;
    scaler->matchWidthOrHeight = c.match;
    // A button 200 units wide, 100 above the bottom centre.
    RectTransform* b = sc.MakeRect(canvas, "b", {0.5f, 0}, {0.5f, 0}, {0, 100}, {200, 80});
    sc.Step();
    std::string what = std::to_string(c.w) + "x" + std::to_string(c.h) + " match " + std::to_string(c.match);
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f) << what;
    auto* root = canvas->GetComponent<RectTransform>();
    // The root is measured in canvas units, so times the scale it must cover the screen: 1920
    // pixels at 0.5625 are about 3413 units.
    EXPECT_NEAR(root->rect().width * c.scale, c.w, 0.05f) << what;
    EXPECT_NEAR(root->rect().height * c.scale, c.h, 0.05f) << what;
    float s = c.scale;
    // The centre is 100 units up and the height 80, hence 60 to 140 before scaling. At 540 x 960
    // the scale of 0.5 gives x 220..320 and y 30..70.
    ExpectCorners(b, c.w / 2.0f - 100 * s, 60 * s, c.w / 2.0f + 100 * s, 140 * s, what);
  }
}

TEST(LayoutGroups, RowColumnAndGridPlaceChildren) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  RectTransform* row = sc.MakeRect(canvas, "row", {0, 0}, {0, 0}, {0, 0}, {400, 100}, {0, 0});
  auto* h = row->gameObject()->AddComponent<HorizontalLayoutGroup>();
  h->padding = {10, 10, 5, 5};
  h->spacing = 20;
  // Without forced expansion the children stay packed together, so the alignment decides where the
  // spare room goes.
  h->childForceExpandWidth = false;
  h->childForceExpandHeight = false;
  h->childAlignment = TextAnchor::MiddleCenter;
  std::vector<RectTransform*> kids;
  for (int i = 0; i < 3; ++i) kids.push_back(sc.MakeRect(row, "k" + std::to_string(i), {0, 0}, {0, 0}, {}, {50, 40}));
  sc.Step();
  // 3 x 50 + 2 x 20 = 190 wide, centred in the 380 between the paddings.
  ExpectCorners(kids[0], 105, 30, 155, 70, "row 0");
  ExpectCorners(kids[2], 245, 30, 295, 70, "row 2");
  // Axis 0 is the width: 190 for the children and gaps plus 20 of padding, whatever the row's
  // actual 400.
  EXPECT_FLOAT_EQ(h->PreferredSize(row, 0), 210);

  RectTransform* col = sc.MakeRect(canvas, "col", {0, 0}, {0, 0}, {500, 0}, {100, 300}, {0, 0});
  auto* v = col->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->childControlWidth = v->childControlHeight = true;
  v->childForceExpandWidth = true;
  v->childForceExpandHeight = false;
  auto* a = sc.MakeRect(col, "a", {0, 0}, {0, 0}, {}, {10, 10});
  auto* b = sc.MakeRect(col, "b", {0, 0}, {0, 0}, {}, {10, 10});
  auto* ea = a->gameObject()->AddComponent<LayoutElement>();
  ea->preferredHeight = 60;
  auto* eb = b->gameObject()->AddComponent<LayoutElement>();
  eb->preferredHeight = 40;
  // The preferred heights take 60 + 40 of the 300, and the spare 200 goes to the one flexible
  // child, making it 240 high. The children's own 10 x 10 is overridden because the group controls
  // both directions.
  eb->flexibleHeight = 1;
  sc.Step();
  ExpectCorners(a, 500, 240, 600, 300, "col a");
  ExpectCorners(b, 500, 0, 600, 240, "col b takes the rest");

  RectTransform* grid = sc.MakeRect(canvas, "grid", {0, 0}, {0, 0}, {0, 300}, {230, 300}, {0, 0});
  auto* g = grid->gameObject()->AddComponent<GridLayoutGroup>();
  // The padding leaves 220 across. Two cells and a gap need 210 and three would need 320, so the
  // third cell starts a new row.
  g->cellSize = {100, 50};
  g->spacing = {10, 10};
  g->padding = {5, 5, 5, 5};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) cells.push_back(sc.MakeRect(grid, "g" + std::to_string(i), {0, 0}, {0, 0}, {}, {1, 1}));
  sc.Step();
  // Two columns fit; cells fill rows from the top left.
  ExpectCorners(cells[0], 5, 545, 105, 595, "cell 0");
  ExpectCorners(cells[1], 115, 545, 215, 595, "cell 1");
  // The fifth cell is first in the third row, so its top is 600 - 5 - 2 * (50 + 10) = 475.
  ExpectCorners(cells[4], 5, 425, 105, 475, "cell 4");
  EXPECT_FLOAT_EQ(g->PreferredSize(grid, 1), 5 + 3 * 50 + 2 * 10 + 5);
}

TEST(LayoutGroups, ContentSizeFitterGrowsWithChildren) {
  UIScene sc(800, 600);
  Canvas* canvas = sc.MakeCanvas();
  // Anchored across the parent's top edge with the pivot on top, so the width follows the canvas
  // and added height extends downwards.
  RectTransform* content = sc.MakeRect(canvas, "content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 1});
  auto* v = content->gameObject()->AddComponent<VerticalLayoutGroup>();
  v->spacing = 10;
  v->childForceExpandHeight = false;
  auto* fit = content->gameObject()->AddComponent<ContentSizeFitter>();
  fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
  for (int i = 0; i < 4; ++i) sc.MakeRect(content, "row", {0, 0}, {0, 0}, {}, {100, 50});
  sc.Step();
  EXPECT_FLOAT_EQ(content->rect().height, 4 * 50 + 3 * 10);
  // A height of 230 hanging from 600 puts the bottom at 370, and the top edge has not moved.
  ExpectCorners(content, 0, 600 - 230, 800, 600, "content");
}

}  // namespace
