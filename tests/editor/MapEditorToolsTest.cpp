/*
 * Exercises the editor's tools with pointer input: building, selecting, rotating and moving, plus
 * the buttons that show what can be done. World points are turned into screen points and fed as
 * presses, moves and releases, and the outcome is read from the map's objects, the selection and
 * the undo stack. The undo count is the main witness, as one finished gesture is one entry while a
 * tap or a broken-off drag adds none. Cells are 2 by 2 world units, so a block on cell (0, 0) has
 * its centre at (1, 1). Objects can be destroyed by undo or removal, so tests that go past that
 * point look them up again by ObjectRef.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "EditorSceneFixture.h"
#include "core/input/MInput.h"
#include "editor/EditorPointer.h"
#include "editor/commands/EditCmd_Transform.h"
#include "engine/Log.h"
#include "engine/Transform.h"

using editortest::EditorScene;

namespace {

engine::Vec2 P2(const MapObject* o) {
  engine::Vec3 p = o->transform()->position();
  return {p.x, p.y};
}

// The default tolerance suits values that come from the grid; tests whose values pass through
// screen points or angles give a wider one.
void ExpectNear(engine::Vec2 a, engine::Vec2 b, float eps = 1e-3f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

TEST(MapEditorGrid, CellsAndCellPoints) {
  MapEditor e;
  struct Case {
    engine::Vec2 world;
    Vector2Int cell;
  };
  // A cell is the world point divided by 2 and rounded down, not toward zero: -0.1 gives -1 and
  // 3.9 gives 1. A point exactly on an edge belongs to the cell above it, so -2 is in cell -1
  // while -2.01 is in cell -2.
  for (Case c : {Case{{-0.1f, 3.9f}, {-1, 1}}, Case{{0, 0}, {0, 0}}, Case{{4.5f, 0.2f}, {2, 0}},
                 Case{{-2, -2}, {-1, -1}}, Case{{-2.01f, 1.99f}, {-2, 0}}})
    EXPECT_EQ(e.WorldToGrid(c.world), c.cell) << c.world.x << "," << c.world.y;
  // The second argument is a place within the cell, from 0 to 1 on each axis: (-1 + 0.5) * 2 = -1
  // and (1 + 0.5) * 2 = 3.
  ExpectNear(e.GridToWorld({-1, 1}, {0.5f, 0.5f}), {-1, 3});
  ExpectNear(e.GridToWorld({2, -1}, {0, 0}), {4, -2});
  ExpectNear(e.GridToWorld({2, -1}, {1, 1}), {6, 0});
}

TEST_F(EditorScene, ABuildDragCoversEveryCellFromPressToPointer) {
  ChooseKind(MapObjectType::Ground_0);
  ui->SetActiveTool(ToolType::Build);
  Down({-0.1f, 3.9f});
  ASSERT_EQ(ed->map->objects.size(), 1u);
  auto* block = dynamic_cast<MO_Block*>(ed->map->objects.back().get());
  ASSERT_NE(block, nullptr);
  ExpectNear(P2(block), {-1, 3}, 0.05f);
  ExpectNear(block->GetSpriteSize(), {2, 2});
  Move({4.5f, 0.2f});
  Up({4.5f, 0.2f});
  // The press is in cell (-1, 1) and the release in (2, 0). The block spans x -2..6 and y 0..4,
  // which is 8 by 4 around (2, 2), although the drag ran downwards.
  ExpectNear(P2(block), {2, 2});
  ExpectNear(block->GetSpriteSize(), {8, 4});
  EXPECT_EQ(ed->undoCount(), 1);
  EXPECT_EQ(ed->commandStack.m_Undo.front()->commands.size(), 2u);  // create, then resize
  EXPECT_TRUE(ed->isDirty());
  EXPECT_FALSE(ed->isBuildingBlock);

  // Undo takes the block away; redo makes it again at its final size.
  ObjectRef id = block->objectRef();
  ed->Undo();
  game->Step();
  EXPECT_EQ(ed->map->GetByRef(id), nullptr);
  ed->Redo();
  auto* again = dynamic_cast<MO_Block*>(ed->map->GetByRef(id));
  ASSERT_NE(again, nullptr);
  ExpectNear(P2(again), {2, 2});
  ExpectNear(again->GetSpriteSize(), {8, 4});
}

TEST_F(EditorScene, ATapBuildsOneCellInOneTransaction) {
  ChooseKind(MapObjectType::Ground_0);
  ui->SetActiveTool(ToolType::Build);
  // The point (5, 5) is the centre of cell (2, 2), so the block lands exactly on the press.
  Down({5, 5});
  Up({5, 5});
  ASSERT_EQ(ed->map->objects.size(), 1u);
  auto* block = dynamic_cast<MO_Block*>(ed->map->objects.back().get());
  ExpectNear(P2(block), {5, 5});
  ExpectNear(block->GetSpriteSize(), {2, 2});
  EXPECT_EQ(ed->undoCount(), 1);
}

TEST_F(EditorScene, ABuildDragEndsAtItsReleaseWhateverTheToolOrKindBecame) {
  ChooseKind(MapObjectType::Ground_0);
  ui->SetActiveTool(ToolType::Build);
  Down({1, 1});
  // Tool and kind both change while the finger is down. The drag has to stay a Ground_0 build
  // until its release, or its transaction would be left open.
  ui->SetActiveTool(ToolType::Hand);
  ChooseKind(MapObjectType::Box);
  Move({5, 1});
  Up({5, 1});
  EXPECT_FALSE(ed->isBuildingBlock);
  EXPECT_FALSE(ed->commandStack.hasOpenTransaction());
  EXPECT_EQ(ed->undoCount(), 1);
  auto* block = dynamic_cast<MO_Block*>(ed->map->objects.back().get());
  // From cell 0 to cell 2 along x makes three cells, so 6 by 2.
  ExpectNear(block->GetSpriteSize(), {6, 2});
  // The next build opens its own transaction without complaint.
  engine::LogCapture log;
  ChooseKind(MapObjectType::Ground_0);
  ui->SetActiveTool(ToolType::Build);
  Down({-5, -5});
  Up({-5, -5});
  EXPECT_EQ(ed->undoCount(), 2);
  EXPECT_EQ(log.Count("inside other transaction"), 0);
}

TEST_F(EditorScene, AKindThatMakesNoBlockBuildsNothingAndLeavesNoTransaction) {
  engine::LogCapture log;
  // A block kind whose template is not a block.
  SO_MapObjectInfo* box = MapFactory::FindInfo(MapObjectType::Box);
  // This info belongs to the factory and outlives the test, so the category is remembered and put
  // back as soon as the gesture is over.
  MapObjectCategory was = box->category;
  box->category = MapObjectCategory::Block;
  ui->currentSpawnObjectInfo = box;
  ui->SetActiveTool(ToolType::Build);
  Down({1, 1});
  Up({1, 1});
  box->category = was;
  game->Step();
  EXPECT_TRUE(ed->map->objects.empty());
  EXPECT_EQ(ed->undoCount(), 0);
  // The build opens its transaction before it can know that no block came out, so both the open
  // transaction and an empty undo entry have to be ruled out.
  EXPECT_FALSE(ed->commandStack.hasOpenTransaction());
  EXPECT_EQ(log.Count("made no block"), 1);
  // Kinds of other categories leave the build tool idle.
  ChooseKind(MapObjectType::Box);
  Down({1, 1});
  Up({1, 1});
  EXPECT_TRUE(ed->map->objects.empty());
}

TEST_F(EditorScene, SelectionRectanglesSelectAlikeInEveryDirection) {
  MO_Block* a = Build({0, 0}, {0, 0});   // covers 0..2
  MO_Block* b = Build({3, 0}, {3, 0});   // covers 6..8
  MO_Block* c = Build({0, 4}, {0, 4});   // covers y 8..10
  ASSERT_TRUE(a && b && c);
  ui->SetActiveTool(ToolType::Select);
  struct Case {
    engine::Vec2 from, to;
  };
  // The box from (1, 1) to (6, 3) touches b's left edge at x 6 exactly.
  for (Case k : {Case{{1, 1}, {6, 3}}, Case{{6, 3}, {1, 1}}, Case{{1, 3}, {6, 1}}, Case{{6, 1}, {1, 3}}}) {
    // Starts each pass from nothing, so a selection left by the pass before cannot satisfy the
    // checks.
    ed->ClearSelectObjects();
    Drag(k.from, k.to);
    auto sel = ed->selection();
    ASSERT_EQ(sel.size(), 2u) << k.from.x << "," << k.from.y;
    // The order is a, then b, whichever way the rectangle was drawn.
    EXPECT_EQ(sel[0], a);
    EXPECT_EQ(sel[1], b);
  }
  EXPECT_FALSE(ed->isSelecting);
  // A release over empty ground clears the selection.
  Drag({20, 20}, {24, 24});
  EXPECT_FALSE(ed->hasSelected());
}

TEST_F(EditorScene, AQuarterTurnAroundTheGroupTurnsEveryObjectByNinety) {
  MO_Block* a = Build({0, 0}, {0, 0});  // centre (1, 1)
  MO_Block* b = Build({2, 0}, {2, 0});  // centre (5, 1)
  ed->SelectObjects({a, b});
  ui->SetActiveTool(ToolType::Rotate);
  // Group centre (3, 1): from its right to above it is +90 degrees.
  engine::Vec2 from{9, 1}, mid{3 + 6 * 0.7071f, 1 + 6 * 0.7071f}, to{3, 7};
  Down(from);
  Move(mid);
  Move(to);
  Up(to);
  // A quarter turn takes an offset (x, y) to (-y, x). Block a sits at (-2, 0) from the centre and
  // goes to (0, -2), so it ends at (3, -1); b goes from (2, 0) to (0, 2), so it ends at (3, 3).
  ExpectNear(P2(a), {3, -1}, 0.02f);
  ExpectNear(P2(b), {3, 3}, 0.02f);
  EXPECT_NEAR(MapObject::NormalizeAngle(a->transform()->eulerAngles().z), 90, 0.2f);
  EXPECT_NEAR(MapObject::NormalizeAngle(b->transform()->eulerAngles().z), 90, 0.2f);
  // Two builds and one rotation: the two move steps of the drag share a single entry.
  EXPECT_EQ(ed->undoCount(), 3);
  ed->Undo();
  ExpectNear(P2(a), {1, 1}, 1e-3f);
  EXPECT_NEAR(MapObject::NormalizeAngle(a->transform()->eulerAngles().z), 0, 0.01f);
}

TEST_F(EditorScene, MoveDragsRecordOneCommandAndTapsPutEverythingBack) {
  MO_Block* a = Build({0, 0}, {0, 0});
  ed->SelectObjects({a});
  ui->SetActiveTool(ToolType::Move);
  Drag({1, 1}, {7, 5});
  ExpectNear(P2(a), {7, 5}, 0.02f);
  // The build and the move.
  EXPECT_EQ(ed->undoCount(), 2);
  // A press that wanders less than 1% of the screen and comes back is a tap.
  engine::Vec2 s = ToScreen({7, 5});
  DownScreen(s);
  MoveScreen(s + engine::Vec2(40, 0));
  EXPECT_GT(P2(a).x, 7.5f);  // followed the pointer meanwhile
  // The release is 2 pixels away from the press. The block returns to exactly (7, 5) instead of
  // keeping that small offset, and no third entry appears.
  UpScreen(s + engine::Vec2(2, 0));
  ExpectNear(P2(a), {7, 5}, 1e-3f);
  EXPECT_EQ(ed->undoCount(), 2);
}

TEST_F(EditorScene, ARemoveDuringAMoveDragEndsTheDragFirst) {
  MO_Block* a = Build({0, 0}, {0, 0});
  MO_Block* b = Build({3, 0}, {3, 0});
  ObjectRef ida = a->objectRef();
  ed->SelectObjects({a, b});
  ui->SetActiveTool(ToolType::Move);
  Down({1, 1});
  Move({1, 9});
  // The drag has already lifted both blocks by 8 units. It must be cancelled before the removal is
  // recorded, or undo would bring a back at (1, 9).
  ed->RemoveSelectedObjects();  // as a second finger on the remove button would
  EXPECT_EQ(ed->currentEditMode, EditMode::None);
  // The finger is still down after the removal, so its later events arrive with no drag to act on
  // and must be harmless.
  Move({1, 12});
  Up({1, 12});
  EXPECT_TRUE(ed->map->objects.empty());
  ed->Undo();
  MapObject* back = ed->map->GetByRef(ida);
  ASSERT_NE(back, nullptr);
  ExpectNear(P2(back), {1, 1}, 1e-3f);  // where the drag found it
  EXPECT_EQ(ed->undoCount(), 2);        // the two builds; no move was recorded
}

TEST_F(EditorScene, APressOnAnEditorButtonStartsNothingWhateverTheTool) {
  MO_Block* a = Build({0, 0}, {0, 0});
  ed->SelectObjects({a});
  ChooseKind(MapObjectType::Ground_0);
  engine::Vec2 onPlay = ToScreen({0, 0});
  ASSERT_TRUE(ui->playButton);
  engine::Vec3 p = ui->playButton->transform()->position();
  // The button's screen point: canvases draw in screen pixels.
  onPlay = {p.x, p.y};
  ASSERT_TRUE(MInput::IsPointerOverUIObject(onPlay));
  for (ToolType t : {ToolType::Hand, ToolType::Select, ToolType::Move, ToolType::Rotate, ToolType::Build}) {
    // Selected again in every pass because Move and Rotate need a selection to act on, and the
    // tool before may have changed it.
    ed->SelectObjects({a});
    ui->SetActiveTool(t);
    engine::Vec2 camBefore = ed->camera->pos;
    engine::Input::FeedFingerDown(kFinger, onPlay);
    game->Step();
    EXPECT_FALSE(ed->isSelecting) << static_cast<int>(t);
    EXPECT_FALSE(ed->isBuildingBlock) << static_cast<int>(t);
    EXPECT_EQ(ed->currentEditMode, EditMode::None) << static_cast<int>(t);
    // The same finger slides off the button. Where the press began decides, so the camera must not
    // pan even though the pointer is now elsewhere.
    engine::Input::FeedFingerMove(kFinger, onPlay - engine::Vec2(200, 300));
    game->Step();
    EXPECT_EQ(ed->camera->pos, camBefore) << static_cast<int>(t);
    engine::Input::FeedFingerUp(kFinger, onPlay - engine::Vec2(200, 300));
    game->Step(2);
    EXPECT_EQ(ed->map->objects.size(), 1u);
  }
}

TEST_F(EditorScene, RedrawShowsWhatCanBeDoneNow) {
  MO_Block* a = Build({0, 0}, {0, 0});
  // Looks at the button's own active flag, not at its parents, and counts a missing reference as
  // hidden. It is generic because the references have different types.
  auto shown = [](auto& ref) { return ref && ref->gameObject()->activeSelf(); };
  struct Row {
    const char* what;
    bool selected, undo, redo;
  };
  ToolButton* move = nullptr;
  for (auto& t : ui->toolButtons)
    if (t->toolType == ToolType::Move) move = t.get();
  ASSERT_NE(move, nullptr);
  // The rows build on each other: the block is built, then selected, then deselected and undone.
  // The last row therefore has an empty undo stack and one entry to redo.
  for (Row r : {Row{"built", false, true, false}, Row{"selected", true, true, false},
                Row{"undone", false, false, true}}) {
    if (std::string(r.what) == "selected") ed->SelectObjects({a});
    if (std::string(r.what) == "undone") {
      ed->ClearSelectObjects();
      ed->Undo();
    }
    ui->RedrawUI();
    EXPECT_EQ(shown(ui->undoButton), r.undo) << r.what;
    EXPECT_EQ(shown(ui->redoButton), r.redo) << r.what;
    EXPECT_EQ(shown(ui->removeObjectButton), r.selected) << r.what;
    EXPECT_EQ(shown(ui->copyObjectButton), r.selected) << r.what;
    EXPECT_EQ(move->gameObject()->activeSelf(), r.selected) << r.what;
  }
  // A move tool with nothing to move falls back to the hand.
  ui->SetActiveTool(ToolType::Rotate);
  ui->RedrawUI();
  EXPECT_EQ(ui->currentTool, ToolType::Hand);
  ASSERT_TRUE(ui->currentToolButton);
  EXPECT_EQ(ui->currentToolButton->toolType, ToolType::Hand);
  EXPECT_NE(ui->currentToolButton->icon->color, engine::Color::white());
}

TEST_F(EditorScene, ChoosingAKindMarksOnlyItsButtonAndReopeningMarksItAgain) {
  ASSERT_TRUE(ui->spawnMenuButton);
  ui->spawnMenuButton->Press();
  game->Step();
  // Buttons and infos share one order, so button 1 stands for info 1 in the checks below.
  ASSERT_EQ(ui->mapObjectSpawnButtons.size(), MapFactory::mapObjectsInfo().size());
  MapObjectButton* second = ui->mapObjectSpawnButtons[1].get();
  const engine::Color marked = second->selectedColor;
  second->OnClick.Invoke();
  EXPECT_EQ(ui->currentSpawnObjectInfo, MapFactory::mapObjectsInfo()[1]);
  // Comparing the match with i == 1 checks both sides at once: button 1 has the marked colour and
  // no other button has it.
  for (size_t i = 0; i < ui->mapObjectSpawnButtons.size(); ++i)
    EXPECT_EQ(ui->mapObjectSpawnButtons[i]->background->color == marked, i == 1) << i;
  ui->closeSpawnPanelButton->Press();
  ui->spawnMenuButton->Press();
  game->Step();
  EXPECT_EQ(ui->mapObjectSpawnButtons[1]->background->color, marked);
  EXPECT_NE(ui->mapObjectSpawnButtons[0]->background->color, marked);
  // Choosing a kind does not by itself switch to the build tool.
  EXPECT_EQ(ui->currentTool, ToolType::Hand);
}

}  // namespace
