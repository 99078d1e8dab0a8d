/*
 * Checks Bounds2D and RotatedBounds2D against sides, corners and overlaps worked out by hand, then
 * against the boxes that map objects report for their transforms. Plain boxes are compared
 * exactly, while turned ones go through Near, whose tolerance absorbs the rounding that a rotation
 * leaves.
 */
#include <gtest/gtest.h>

#include "EditorTestWorld.h"
#include "editor/map/Bounds2D.h"
#include "editor/map/RotatedBounds2D.h"
#include "engine/render/SpriteRenderer.h"

using engine::Vec2;

namespace {

void Near(Vec2 a, Vec2 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST(Bounds2D, SidesCornersAndGrowth) {
  // Half of 4 by 2 is 2 and 1, so around the centre (1, 2) the sides run from -1 to 3 and from 1
  // to 3.
  Bounds2D b({1, 2}, {4, 2});
  EXPECT_EQ(b.left(), -1);
  EXPECT_EQ(b.right(), 3);
  EXPECT_EQ(b.bottom(), 1);
  EXPECT_EQ(b.top(), 3);
  auto c = b.GetCorners();
  ASSERT_EQ(c.size(), 4u);
  EXPECT_EQ(c[0], b.bottomLeft());
  EXPECT_EQ(c[1], b.topLeft());
  EXPECT_EQ(c[2], b.topRight());
  EXPECT_EQ(c[3], b.bottomRight());
  // The point lies right of 3 and below 1, so only those two sides move.
  b.Expand(Vec2{5, -1});
  EXPECT_EQ(b.min(), (Vec2{-1, -1}));
  EXPECT_EQ(b.max(), (Vec2{5, 3}));
  Bounds2D pts(std::vector<Vec2>{{3, 1}, {-2, 4}, {0, 0}});
  EXPECT_EQ(pts.center(), (Vec2{0.5f, 2}));
  EXPECT_EQ(pts.size(), (Vec2{5, 4}));
}

TEST(Bounds2D, IntersectionCountsTouchingEdges) {
  Bounds2D a({0, 0}, {2, 2});
  struct Case {
    Vec2 centre, size;
    bool hits;
  };
  // At x 2.01 the left edge is 1.01, just past a's right edge at 1. The box at (2, 2) shares only
  // the corner (1, 1) and still counts.
  for (Case c : {Case{{2, 0}, {2, 2}, true}, Case{{2.01f, 0}, {2, 2}, false}, Case{{0, -2}, {2, 2}, true},
                 Case{{0.5f, 0.5f}, {0.1f, 0.1f}, true}, Case{{2, 2}, {2, 2}, true}, Case{{0, 5}, {10, 1}, false}})
    EXPECT_EQ(a.Intersects(Bounds2D(c.centre, c.size)), c.hits) << c.centre.x << "," << c.centre.y;
}

TEST(RotatedBounds2D, FrameCentreCornersExpandAndIntersect) {
  RotatedBounds2D r({2, 0}, {2, 4}, 90);
  Near(r.center(), {2, 0});
  // m_Bounds is held in the box's own frame: the world centre (2, 0) turned back by 90 degrees is
  // (0, -2).
  Near(r.m_Bounds.m_Center, {0, -2});
  auto c = r.GetCorners();
  // A 2 by 4 box turned a quarter: 4 wide, 2 high in the world.
  Near(c[0], {4, -1});
  Near(c[2], {0, 1});

  RotatedBounds2D a({0, 0}, {2, 2}, 0);
  a.Expand(RotatedBounds2D({4, 0}, {2, 2}, 0));
  Near(a.center(), {2, 0});
  Near(a.size(), {6, 2});
  // Turned by 45: held by its hull in this frame.
  RotatedBounds2D h({0, 0}, {2, 2}, 0);
  h.Expand(RotatedBounds2D({0, 0}, {2, 2}, 45));
  Near(h.size(), {2.8284f, 2.8284f}, 1e-3f);

  struct Case {
    RotatedBounds2D other;
    bool hits;
  };
  RotatedBounds2D box({0, 0}, {2, 2}, 0);
  // A unit box at 45 degrees reaches 0.707 sideways: from 1.6 to 0.893, inside the edge at 1, but
  // from 1.8 only to 1.093.
  for (const Case& k : {Case{RotatedBounds2D({2, 0}, {2, 2}, 0), true}, Case{RotatedBounds2D({3, 0}, {1, 1}, 0), false},
                        Case{RotatedBounds2D({1.6f, 0}, {1, 1}, 45), true},
                        Case{RotatedBounds2D({1.8f, 0}, {1, 1}, 45), false}})
    EXPECT_EQ(box.Intersects(k.other), k.hits) << k.other.center().x;
}

TEST(RotatedBounds2D, RenderersGiveTheirWorldBoxMirroredOrNot) {
  editortest::EditorWorld w;
  MO_Block* block = w.Block({0, 0}, {1, 0});  // (2, 1), 4 by 2
  struct Case {
    engine::Vec3 scale;
    Vec2 size;
  };
  // Negative scales mirror the block, yet its size must stay positive: 4 * 2 = 8 and 2 * 0.5 = 1.
  for (Case c : {Case{{1, 1, 1}, {4, 2}}, Case{{-1, 1, 1}, {4, 2}}, Case{{2, -0.5f, 1}, {8, 1}}}) {
    block->transform()->set_localScale(c.scale);
    RotatedBounds2D b = block->GetBounds();
    Near(b.size(), c.size);
    Near(b.center(), {2, 1});
  }
  block->transform()->set_localScale({1, 1, 1});
  block->transform()->set_eulerAngles({0, 0, 90});
  RotatedBounds2D b = block->GetBounds();
  EXPECT_NEAR(b.rotation(), 90, 1e-3);
  Near(b.center(), {2, 1});
  // Without renderers: a 2 by 2 box at the object.
  engine::Object* bare = engine::Object::Create("Bare");
  bare->transform()->set_position({5, 6, 0});
  auto* mo = bare->AddComponent<MapObject>();
  Near(mo->GetBounds().size(), {2, 2});
  Near(mo->GetBounds().center(), {5, 6});
}

}  // namespace
