#include <gtest/gtest.h>

#include <cstdlib>

#include "core/util/GizmosHelper.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugDraw.h"
#include "engine/render/RenderSystem.h"

namespace {
using engine::Color;
using engine::DebugDraw;

bool Is(uint32_t p, int r, int g, int b) {
  auto near = [](uint32_t v, int want) { return std::abs(static_cast<int>(v & 0xFF) - want) <= 40; };
  return near(p >> 16, r) && near(p >> 8, g) && near(p, b);
}

// A 200x100 picture at 10 pixels per unit: world (x, y) is pixel
// (100 + 10x, 50 - 10y). Black background.
struct GizmosPicture : ::testing::Test {
  engine::World world;
  engine::RenderSystem rs{nullptr, 200, 100};
  GizmosHelper* g = nullptr;
  void SetUp() override {
    world.AddSystem(&rs);
    auto* o = engine::Object::Create("Main Camera");
    o->tag = "MainCamera";
    o->transform()->set_position({0, 0, -10});
    o->AddComponent<engine::Camera>()->backgroundColor = Color::black();
    g = GizmosHelper::instance();
    g->DrawLine({-8, 3}, {8, 3}, Color::red(), "aim");
    g->DrawSphere({-5, -1}, 2, Color::blue(), "hook");
    g->DrawSphere({5, -1}, 2, Color::green(), "target", false);
  }
  void TearDown() override {
    DebugDraw::SetEnabled(false);
    DebugDraw::Clear();
  }
  // One frame of the game, then its picture.
  engine::Surface Frame() {
    world.Frame(0.02f);
    engine::Surface s;
    rs.RenderToSurface(s);
    return s;
  }
  size_t OverlayItems() const {
    size_t n = 0;
    for (auto& it : rs.lastFrame().items)
      if (it.layer == 1 << 20 && it.indexCount > 0) ++n;
    return n;
  }
  // Pixels of a colour within `radius` pixels of a point.
  static int CountNear(const engine::Surface& s, int cx, int cy, int radius, int r, int gr, int b) {
    int n = 0;
    for (int y = cy - radius; y <= cy + radius; ++y)
      for (int x = cx - radius; x <= cx + radius; ++x)
        if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && Is(s.At(x, y), r, gr, b)) ++n;
    return n;
  }
};

TEST_F(GizmosPicture, ShapesReachTheOverlayOnlyWhileItIsOn) {
  engine::Surface off = Frame();
  EXPECT_EQ(DebugDraw::shapeCount(), 0u);
  EXPECT_EQ(OverlayItems(), 0u);
  EXPECT_TRUE(Is(off.At(100, 20), 0, 0, 0));

  DebugDraw::SetEnabled(true);
  world.Frame(0.02f);
  // One line, a 24-sided wire circle, and the solid one with its chords.
  EXPECT_EQ(DebugDraw::shapeCount(), 1u + 24u + 24u + 8u);
  engine::Surface on;
  rs.RenderToSurface(on);
  EXPECT_EQ(OverlayItems(), 1u);
  EXPECT_EQ(DebugDraw::shapeCount(), 0u);  // drawn once, handed again next frame
  // The line across row 20, in its colour.
  for (int x : {30, 100, 170}) EXPECT_TRUE(Is(on.At(x, 20), 255, 0, 0)) << x;
  EXPECT_TRUE(Is(on.At(100, 25), 0, 0, 0));
  // The wire sphere is a ring round (50, 60); the solid one is filled round (150, 60).
  EXPECT_GT(CountNear(on, 50, 60, 21, 0, 0, 255), 60);
  EXPECT_EQ(CountNear(on, 50, 60, 15, 0, 0, 255), 0);
  EXPECT_GT(CountNear(on, 150, 60, 15, 0, 255, 0), 100);

  // Shapes are drawn every frame, each name at its latest value.
  g->DrawLine({-8, -4}, {8, -4}, Color::white(), "aim");
  engine::Surface moved = Frame();
  EXPECT_TRUE(Is(moved.At(100, 20), 0, 0, 0));
  EXPECT_TRUE(Is(moved.At(100, 90), 255, 255, 255));
  EXPECT_GT(CountNear(moved, 50, 60, 21, 0, 0, 255), 60);

  // Turned off again: nothing kept, nothing drawn.
  DebugDraw::SetEnabled(false);
  engine::Surface after = Frame();
  EXPECT_EQ(OverlayItems(), 0u);
  EXPECT_TRUE(Is(after.At(100, 90), 0, 0, 0));
}

TEST_F(GizmosPicture, ADisabledHelperDrawsNothing) {
  DebugDraw::SetEnabled(true);
  g->set_enabled(false);
  world.Frame(0.02f);
  EXPECT_EQ(DebugDraw::shapeCount(), 0u);
  g->set_enabled(true);
  world.Frame(0.02f);
  EXPECT_GT(DebugDraw::shapeCount(), 0u);
}

}  // namespace
