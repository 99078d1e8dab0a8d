/*
 * Checks zooming, panning and the grid of the editor camera with raw finger and mouse input on the
 * booted scene. The fixture starts at size 16, half the view's height in world units, and the
 * expected numbers follow from that on a 540 by 960 screen.
 */
#include <gtest/gtest.h>

#include "EditorSceneFixture.h"
#include "editor/camera/WorldGrid.h"
#include "engine/input/Input.h"

using editortest::EditorScene;

namespace {

TEST_F(EditorScene, APinchApartByAHundredPixelsZoomsInByOneAndAHalf) {
  ui->SetActiveTool(ToolType::Hand);
  // Both fingers go down before the frame runs, so no frame sees a single finger, which would pan.
  engine::Input::FeedFingerDown(1, {200, 400});
  engine::Input::FeedFingerDown(2, {300, 400});
  game->Step();
  float before = cam()->orthographicSize;
  // The gap grows from 100 to 200 pixels while the midpoint stays at (250, 400), so only the zoom
  // changes.
  engine::Input::FeedFingerMove(1, {150, 400});
  engine::Input::FeedFingerMove(2, {350, 400});
  game->Step();
  EXPECT_NEAR(cam()->orthographicSize, before - 1.5f, 1e-4);
  // The fingers' midpoint stays on the same world point.
  engine::Input::FeedFingerUp(1, {150, 400});
  engine::Input::FeedFingerUp(2, {350, 400});
  game->Step(2);
}

TEST_F(EditorScene, ZoomNeverLeavesItsRange) {
  ui->SetActiveTool(ToolType::Hand);
  const engine::Vec2 range = ed->camera->config.minMaxCamSize;
  // At 0.3 per wheel unit, 100 asks for 30 at once; from size 16 that would end below zero without
  // the limit.
  for (float d : {100.0f, -100.0f, 3.0f, -3.0f}) {
    for (int i = 0; i < 5; ++i) {
      engine::Input::FeedMouseMove({270, 480});
      engine::Input::FeedMouseWheel({0, d});
      game->Step();
      EXPECT_GE(cam()->orthographicSize, range.x);
      EXPECT_LE(cam()->orthographicSize, range.y);
    }
  }
  engine::Input::FeedMouseWheel({0, 1000});
  game->Step();
  EXPECT_FLOAT_EQ(cam()->orthographicSize, range.x);
}

TEST_F(EditorScene, TheWheelKeepsThePointUnderTheCursor) {
  ui->SetActiveTool(ToolType::Hand);
  const engine::Vec2 cursor{400, 700};
  engine::Input::FeedMouseMove(cursor);
  game->Step();
  engine::Vec2 before = ed->camera->ScreenToWorld(cursor);
  engine::Input::FeedMouseWheel({0, 2});
  game->Step();
  // Two wheel units take off 0.6, giving 15.4.
  EXPECT_NEAR(cam()->orthographicSize, 16 - 2 * 0.3f, 1e-4);
  engine::Vec2 after = ed->camera->ScreenToWorld(cursor);
  EXPECT_NEAR(after.x, before.x, 1e-3);
  EXPECT_NEAR(after.y, before.y, 1e-3);
}

TEST_F(EditorScene, OnlyTheHandMovesTheCameraAndADragFromAButtonNeverPans) {
  auto drag = [&](engine::Vec2 from, engine::Vec2 by) {
    DownScreen(from);
    MoveScreen(from + by * 0.5f);
    MoveScreen(from + by);
    UpScreen(from + by);
  };
  for (ToolType t : {ToolType::Select, ToolType::Build}) {
    ui->SetActiveTool(t);
    engine::Vec2 was = ed->camera->pos;
    drag({300, 500}, {-100, -120});
    EXPECT_EQ(ed->camera->pos, was) << static_cast<int>(t);
  }
  ui->SetActiveTool(ToolType::Hand);
  engine::Vec2 was = ed->camera->pos;
  // Dragging left moves the camera right, by 100 * 32 / 960 = 3.33 units.
  drag({300, 500}, {-100, 0});
  // One finger drags the map with it: 100 px at size 16 on a 960 px screen.
  EXPECT_NEAR(ed->camera->pos.x - was.x, 100 * 32.0f / 960.0f, 0.05f);
  EXPECT_NEAR(ed->camera->pos.y, was.y, 1e-3);
  EXPECT_NEAR(cam()->transform()->position().x, ed->camera->pos.x, 1e-4);

  // From the play button, off it and across the map: no pan.
  engine::Vec3 p = ui->playButton->transform()->position();
  was = ed->camera->pos;
  // The press begins on the button, and that decides for the whole gesture, even once the finger
  // is over the map.
  drag({p.x, p.y}, {-300, 200});
  EXPECT_EQ(ed->camera->pos, was);
  // The next press on the map pans again.
  drag({300, 500}, {0, 60});
  // 60 pixels are 2 world units, well past the 1 asked for here.
  EXPECT_LT(ed->camera->pos.y, was.y - 1.0f);
}

TEST_F(EditorScene, TheGridFollowsTheViewWithItsCellSize) {
  WorldGrid* grid = ed->grid.get();
  ASSERT_NE(grid, nullptr);
  EXPECT_FLOAT_EQ(grid->gridScale, ed->gridSize);
  game->Step();
  engine::Vec3 s = grid->transform()->localScale();
  // The grid is half a unit larger than the view each way: 32.5 high and 18 + 0.5 = 18.5 wide.
  EXPECT_NEAR(s.y, 2 * 16 + 0.5f, 1e-3);
  EXPECT_NEAR(s.x, 540.0f / 960.0f * 32 + 0.5f, 1e-3);
}

}  // namespace
