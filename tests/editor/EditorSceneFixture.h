/*
 * Gives editor tests a running scene and the gestures to work it. SetUp boots the scene, waits for
 * its singletons and fixes the view; the gesture helpers then turn world points into pixels
 * through the current camera, feed them to Input and step the frames that react to them.
 */
#pragma once
// The real "map_editor" scene booted headless, with a pointer driven in
// world or screen units and frames stepped by hand.
#include <gtest/gtest.h>

#include <memory>

#include "editor/MapEditor.h"
#include "editor/camera/MapEditorCamera.h"
#include "editor/map/MO_Block.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapManager.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "editor/ui/MapEditorUI.h"
#include "engine/input/Input.h"
#include "support/GameFixture.h"

namespace editortest {

class EditorScene : public ::testing::Test {
 protected:
  static constexpr int64_t kFinger = 7001;

  void SetUp() override {
    // These statics outlive a scene, so a request left by an earlier test would still be set at
    // this boot.
    MapEditor::loadArgs.reset();
    MapEditor::loadMapInfo.reset();
    game = std::make_unique<testing_support::GameFixture>("map_editor");
    ASSERT_TRUE(game->booted()) << game->bootError();
    game->Step(3);
    ed = MapEditor::inst;
    ASSERT_NE(ed, nullptr);
    ui = MapEditorUI::inst;
    ASSERT_NE(ui, nullptr);
    // A view where the tests' world points are clear of the tool bars.
    ed->camera->pos = {3, 2};
    cam()->orthographicSize = 16;
    game->Step();
  }
  void TearDown() override {
    // The scene goes first, so nothing it does while closing can set the requests again after they
    // are cleared.
    game.reset();
    MapEditor::loadArgs.reset();
    MapEditor::loadMapInfo.reset();
  }

  engine::Camera* cam() const { return ed->camera->camera.get(); }
  engine::Vec2 ToScreen(engine::Vec2 world) const {
    engine::Vec3 s = cam()->WorldToScreenPoint({world.x, world.y, 0});
    return {s.x, s.y};
  }
  void DownScreen(engine::Vec2 s, int64_t finger = kFinger) {
    engine::Input::FeedFingerDown(finger, s);
    game->Step();
  }
  void MoveScreen(engine::Vec2 s, int64_t finger = kFinger) {
    engine::Input::FeedFingerMove(finger, s);
    game->Step();
  }
  void UpScreen(engine::Vec2 s, int64_t finger = kFinger) {
    engine::Input::FeedFingerUp(finger, s);
    game->Step();
    // One frame more than for a press or move, so the caller sees the state after the release
    // frame has passed.
    game->Step();
  }
  void Down(engine::Vec2 w) { DownScreen(ToScreen(w)); }
  void Move(engine::Vec2 w) { MoveScreen(ToScreen(w)); }
  void Up(engine::Vec2 w) { UpScreen(ToScreen(w)); }
  // A drag in world units, in a few steps.
  void Drag(engine::Vec2 from, engine::Vec2 to, int steps = 4) {
    // Both ends are converted before the press: if the drag pans the camera, converting later
    // would give another pixel.
    engine::Vec2 a = ToScreen(from), b = ToScreen(to);
    DownScreen(a);
    for (int i = 1; i <= steps; ++i) MoveScreen(engine::Vec2::Lerp(a, b, static_cast<float>(i) / steps));
    UpScreen(b);
  }

  void ChooseKind(MapObjectType type) { ui->currentSpawnObjectInfo = MapFactory::FindInfo(type); }
  // Needs a drag that really adds an object, since it returns the last one in the map, or null if
  // that is not a block.
  MO_Block* Build(Vector2Int a, Vector2Int b) {
    ChooseKind(MapObjectType::Ground_0);
    ui->SetActiveTool(ToolType::Build);
    Drag(ed->GridToWorld(a, {0.5f, 0.5f}), ed->GridToWorld(b, {0.5f, 0.5f}));
    return dynamic_cast<MO_Block*>(ed->map->objects.back().get());
  }

  std::unique_ptr<testing_support::GameFixture> game;
  // Both point into the scene owned by game and are valid only until TearDown resets it.
  MapEditor* ed = nullptr;
  MapEditorUI* ui = nullptr;
};

}  // namespace editortest
