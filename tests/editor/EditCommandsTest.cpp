/*
 * Drives the undo stack with commands that only write a journal, then the editor's real copy,
 * create, remove and transform commands on a small map. A command enters the undo list through Put
 * or RegisterEditCommand, moves to the redo list on Undo and back on Redo. Map objects are
 * destroyed and made again along the way, so the tests find them by ObjectRef after such a step
 * and check that identity, position and size survive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EditorTestWorld.h"
#include "editor/commands/EditCmd_Copy.h"
#include "editor/commands/EditCmd_Create.h"
#include "editor/commands/EditCmd_Remove.h"
#include "editor/commands/EditCmd_Transform.h"
#include "editor/commands/EditCommandStack.h"
#include "editor/map/MO_Block.h"
#include "editor/map/MapFactory.h"
#include "engine/Log.h"

using editortest::EditorWorld;
using editortest::Pos2;

namespace {

// Writes "do N" / "undo N" into a shared journal.
struct Journal : EditCommand {
  Journal(std::vector<std::string>* out_, int n_) : out(out_), n(n_) {}
  // Not owned: the vector must outlive each command that may still run, so the tests declare it
  // before the stack.
  std::vector<std::string>* out;
  int n;
  void Do() override { out->push_back("do " + std::to_string(n)); }
  void Undo() override { out->push_back("undo " + std::to_string(n)); }
};

// Put takes whole transactions, so a single command is wrapped in one of its own.
std::shared_ptr<EditCommandTransaction> One(std::vector<std::string>* j, int n) {
  return std::make_shared<EditCommandTransaction>(std::make_shared<Journal>(j, n));
}

TEST(EditCommandStack, KeepsTheNewest64AndForgetsTheOldest) {
  std::vector<std::string> j;
  EditCommandStack stack(64);
  // One more than the bound: the 65th put pushes out command 1 and leaves 2 to 65.
  for (int i = 1; i <= 65; ++i) stack.Put(One(&j, i));
  EXPECT_EQ(stack.undoCount(), 64);
  // Undo returns false once nothing is left, which ends the loop after 64 entries, from "undo 65"
  // down to "undo 2".
  while (stack.Undo()) {
  }
  EXPECT_EQ(j.back(), "undo 2");  // the first can no longer be undone
  EXPECT_EQ(j.size(), 64u);
  EXPECT_EQ(stack.redoCount(), 64);
}

TEST(EditCommandStack, APutAfterAnUndoEmptiesRedoAndTheListsStayWithinTheBound) {
  std::vector<std::string> j;
  EditCommandStack stack(64);
  for (int i = 1; i <= 64; ++i) stack.Put(One(&j, i));
  for (int i = 0; i < 10; ++i) stack.Undo();
  // Undoing only moves entries between the lists: 54 to undo and 10 to redo.
  EXPECT_EQ(stack.undoCount() + stack.redoCount(), 64);
  for (int i = 0; i < 10; ++i) stack.Redo();
  EXPECT_EQ(stack.undoCount(), 64);
  EXPECT_EQ(stack.redoCount(), 0);
  stack.Undo();
  stack.Undo();
  // Two undos left 62 entries, so this put makes 63 and drops the two that waited for redo.
  stack.Put(One(&j, 99));
  EXPECT_EQ(stack.redoCount(), 0);
  EXPECT_EQ(stack.undoCount(), 63);
  EXPECT_FALSE(stack.Redo());
}

TEST(EditCommandStack, TransactionsUndoLastFirstAndRedoFirstLast) {
  std::vector<std::string> j;
  EditCommandStack stack(64);
  ASSERT_TRUE(stack.StartTransaction());
  for (int i = 1; i <= 3; ++i) ASSERT_TRUE(stack.PutInsideTransaction(std::make_shared<Journal>(&j, i)));
  EXPECT_TRUE(j.empty());  // nothing runs when put
  ASSERT_TRUE(stack.EndTransaction());
  // The three commands count as one step, so a single Undo or Redo runs them all.
  EXPECT_EQ(stack.undoCount(), 1);
  stack.Undo();
  stack.Redo();
  EXPECT_EQ(j, (std::vector<std::string>{"undo 3", "undo 2", "undo 1", "do 1", "do 2", "do 3"}));
}

TEST(EditCommandStack, TransactionMistakesAreRefusedAndChangeNothing) {
  engine::LogCapture log;
  std::vector<std::string> j;
  EditCommandStack stack(64);
  stack.Put(One(&j, 1));
  EXPECT_FALSE(stack.EndTransaction());
  EXPECT_FALSE(stack.PutInsideTransaction(std::make_shared<Journal>(&j, 2)));
  // Ending and adding without an open transaction log the same message, hence two.
  EXPECT_EQ(log.Count("Trascation hasn't been started!"), 2);
  ASSERT_TRUE(stack.StartTransaction());
  // Kept to show that the refused second start neither replaces the open transaction nor loses the
  // command already in it.
  auto open = stack.currentTransaction;
  stack.PutInsideTransaction(std::make_shared<Journal>(&j, 3));
  EXPECT_FALSE(stack.StartTransaction());
  EXPECT_EQ(log.Count("Can't start edit command transaction inside other transaction"), 1);
  EXPECT_EQ(stack.currentTransaction, open);
  EXPECT_EQ(open->commands.size(), 1u);
  // The open transaction is not counted until it ends, so only the first put shows here.
  EXPECT_EQ(stack.undoCount(), 1);
  EXPECT_EQ(stack.redoCount(), 0);
  EXPECT_FALSE(stack.Undo() && stack.Undo());  // one to undo, then nothing
}

TEST(MapEditorCommands, RegisteringMarksDirtyAndPutsBeforeRunning) {
  EditorWorld w;
  std::vector<bool> dirty;
  w.editor->OnDirtyEvent = [&](bool d) { dirty.push_back(d); };
  // Notes how many undo steps exist at the moment Do runs. A seen of 1 means the command was
  // already on the stack, and -1 means Do never ran.
  struct Probe : EditCommand {
    MapEditor* e;
    int seen = -1;
    explicit Probe(MapEditor* e_) : e(e_) {}
    void Do() override { seen = e->undoCount(); }
    void Undo() override {}
  };
  auto p = std::make_shared<Probe>(w.editor);
  w.editor->RegisterEditCommand(p, true);
  EXPECT_EQ(p->seen, 1);
  EXPECT_TRUE(w.editor->isDirty());
  EXPECT_EQ(dirty, std::vector<bool>{true});
  auto q = std::make_shared<Probe>(w.editor);
  w.editor->RegisterEditCommand(q, false);
  EXPECT_EQ(q->seen, -1);
}

TEST(MapEditorCommands, UndoAndRedoThatRunSomethingMarkTheMapChanged) {
  EditorWorld w;
  std::vector<std::string> j;
  w.editor->RegisterEditCommand(std::make_shared<Journal>(&j, 1), true);
  // Registering has just marked the map dirty, so the flag is cleared before each step to show
  // what that step alone does.
  w.editor->SetDirty(false);
  w.editor->Redo();  // nothing to redo
  EXPECT_FALSE(w.editor->isDirty());
  w.editor->Undo();
  EXPECT_TRUE(w.editor->isDirty());
  w.editor->SetDirty(false);
  w.editor->Redo();
  EXPECT_TRUE(w.editor->isDirty());
}

TEST(MapEditorCommands, CopiesKeepTheirIdentitiesThroughUndoAndRedo) {
  EditorWorld w;
  MO_Block* a = w.Block({0, 0}, {1, 0});
  MapObject* b = w.Simple(MapObjectType::Box, {5, 1});
  w.editor->SelectObjects({a, b});
  w.editor->CopySelectedObjects();
  ASSERT_EQ(w.map->objects.size(), 4u);
  // The two sources were made through the factory, not by commands, so the copy is the only entry
  // on the stack. The cast is unchecked and relies on that.
  auto* copy = static_cast<EditCmd_Copy*>(w.editor->commandStack.m_Undo.front()->commands.front().get());
  std::vector<ObjectRef> ids = copy->copyObjectRefs;
  ASSERT_EQ(ids.size(), 2u);
  EXPECT_FALSE(ids[0] == a->objectRef());
  EXPECT_FALSE(ids[0] == ids[1]);
  // The copies are selected, lie on their sources and keep the block size.
  ASSERT_EQ(w.editor->selection().size(), 2u);
  EXPECT_EQ(w.editor->selection()[0]->objectRef(), ids[0]);
  EXPECT_EQ(Pos2(w.map->GetByRef(ids[0])), Pos2(a));
  EXPECT_EQ(static_cast<MO_Block*>(w.map->GetByRef(ids[0]))->GetSpriteSize(), a->GetSpriteSize());

  // Move the copies.
  auto move = std::make_shared<EditCmd_Transform>();
  for (const ObjectRef& id : ids) {
    MapObject* o = w.map->GetByRef(id);
    // endData starts empty and is filled from startData, so that only the position differs and
    // rotation and scale are left as they were.
    EditCmd_Transform::Entry e{id, TransformDataExt::GetData(o->transform(), TransformData::Space::Global), {}};
    e.endData = e.startData;
    e.endData.position = e.startData.position + engine::Vec3(0, 10, 0);
    move->entries.push_back(e);
  }
  w.editor->RegisterEditCommand(move, true);
  EXPECT_EQ(Pos2(w.map->GetByRef(ids[1])), (engine::Vec2{5, 11}));

  // Undo runs newest first, so the move must come off before the copy. After the second undo the
  // copies are gone, and pointers to them must not be used again.
  w.editor->Undo();  // the move
  w.editor->Undo();  // the copy
  EXPECT_EQ(w.map->objects.size(), 2u);
  EXPECT_EQ(w.map->GetByRef(ids[0]), nullptr);
  EXPECT_FALSE(w.editor->hasSelected());
  // The move names its targets by ObjectRef. The first redo must therefore make the copies again
  // under their old refs, or the second would find nothing to move.
  w.editor->Redo();
  w.editor->Redo();
  ASSERT_NE(w.map->GetByRef(ids[0]), nullptr);
  ASSERT_NE(w.map->GetByRef(ids[1]), nullptr);
  EXPECT_EQ(Pos2(w.map->GetByRef(ids[1])), (engine::Vec2{5, 11}));
  EXPECT_EQ(Pos2(w.map->GetByRef(ids[0])), Pos2(a) + engine::Vec2(0, 10));
  EXPECT_EQ(Pos2(b), (engine::Vec2{5, 1}));
}

TEST(MapEditorCommands, RemovedObjectsReturnWholeAndEarlierTransformsStillUndo) {
  EditorWorld w;
  MO_Block* a = w.Block({0, 0}, {2, 1});
  MapObject* b = w.Simple(MapObjectType::Box, {3, 3});
  // Refs and size are taken now because a and b are destroyed by the removal; afterwards the
  // objects are looked up afresh.
  ObjectRef ida = a->objectRef(), idb = b->objectRef();
  engine::Vec2 sizeA = a->GetSpriteSize();

  auto turn = std::make_shared<EditCmd_Transform>();
  EditCmd_Transform::Entry e{idb, TransformDataExt::GetData(b->transform(), TransformData::Space::Global), {}};
  e.endData = e.startData;
  e.endData.position = {7, 8, 0};
  e.endData.rotation = engine::Quat::Euler(0, 0, 30);
  turn->entries.push_back(e);
  w.editor->RegisterEditCommand(turn, true);

  w.editor->SelectObjects({a, b});
  w.editor->RemoveSelectedObjects();
  EXPECT_TRUE(w.map->objects.empty());
  EXPECT_FALSE(w.editor->hasSelected());
  w.editor->Undo();
  ASSERT_EQ(w.map->objects.size(), 2u);
  auto* a2 = dynamic_cast<MO_Block*>(w.map->GetByRef(ida));
  MapObject* b2 = w.map->GetByRef(idb);
  ASSERT_TRUE(a2 && b2);
  // Cells (0, 0) to (2, 1) are 3 by 2 cells of size 2, so the block is 6 by 4 around (3, 2).
  EXPECT_EQ(Pos2(a2), (engine::Vec2{3, 2}));
  EXPECT_EQ(a2->GetSpriteSize(), sizeA);
  EXPECT_EQ(Pos2(b2), (engine::Vec2{7, 8}));
  EXPECT_NEAR(b2->transform()->eulerAngles().z, 30, 1e-3);
  EXPECT_FALSE(w.editor->hasSelected());  // the returned objects are not selected

  // This command was recorded against the first b, yet it must act on b2, the object that took
  // over its ref.
  w.editor->Undo();  // the transform recorded before the removal
  EXPECT_EQ(Pos2(b2), (engine::Vec2{3, 3}));
  EXPECT_NEAR(MapObject::NormalizeAngle(b2->transform()->eulerAngles().z), 0, 1e-3);
}

TEST(MapEditorCommands, MissingObjectsAreLoggedAndSkipped) {
  engine::LogCapture log;
  EditorWorld w;
  MapObject* a = w.Simple(MapObjectType::Box, {1, 1});
  MapObject* b = w.Simple(MapObjectType::Box, {2, 2});
  ObjectRef gone = b->objectRef();
  auto move = std::make_shared<EditCmd_Transform>();
  // The object about to vanish comes first, so moving a proves that the loop goes on after a
  // missing entry.
  for (MapObject* o : {b, a}) {
    EditCmd_Transform::Entry e{o->objectRef(), TransformDataExt::GetData(o->transform(), TransformData::Space::Global), {}};
    e.endData = e.startData;
    e.endData.position.y += 5;
    move->entries.push_back(e);
  }
  // Destroyed behind the commands' back, without an entry on the stack, so the recorded ref now
  // points at nothing.
  w.map->RemoveAndDestroyObject(b);
  move->Do();
  EXPECT_EQ(Pos2(a), (engine::Vec2{1, 6}));
  EXPECT_EQ(log.Count("Can't find object! " + gone.ToString()), 1);

  // Built while a still exists, because the command records a's ref from the live object.
  EditCmd_Remove remove({a});
  w.map->RemoveAndDestroyObject(a);
  remove.Do();  // nothing to remove: logged, no crash
  EXPECT_EQ(log.Count("Can't find object! " + remove.objectsToRemove[0].ToString()), 1);
}

TEST(MapEditorCommands, ACopyOfAKindThatLeftTheCatalogueIsLoggedAndSkipped) {
  engine::LogCapture log;
  EditorWorld w;
  MapObject* box = w.Simple(MapObjectType::Box, {1, 1});
  MO_Block* block = w.Block({0, 0}, {0, 0});
  auto& kinds = MapFactory::mapObjectsInfo();
  // kinds refers to the factory's own list, so this really removes Box from the catalogue. Both
  // objects are made beforehand, since EditorWorld looks up their kinds there.
  std::erase_if(kinds, [](SO_MapObjectInfo* k) { return k->type == MapObjectType::Box; });
  EditCmd_Copy copy({box->objectRef(), block->objectRef()});
  copy.Do();
  // Only the block is copied, and the skipped box leaves no empty ref in the list. With the two
  // sources the map then holds three objects.
  ASSERT_EQ(copy.copyObjectRefs.size(), 1u);
  EXPECT_NE(w.map->GetByRef(copy.copyObjectRefs[0]), nullptr);
  EXPECT_EQ(log.Count("Can't find object! " + box->objectRef().ToString()), 1);
  EXPECT_EQ(w.map->objects.size(), 3u);
}

TEST(MapEditorCommands, CreateMakesTheSameIdentityAgainOnRedo) {
  EditorWorld w;
  auto create = std::make_shared<EditCmd_Create>(CreateObjectArgs{EditorWorld::Kind(MapObjectType::Box), {4, -2}});
  w.editor->RegisterEditCommand(create, true);
  MapObject* made = w.map->GetByRef(create->createRef);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(Pos2(made), (engine::Vec2{4, -2}));
  // Selected on purpose: undoing the creation destroys the object, so the selection must let go of
  // it too.
  w.editor->SelectObjects({made});
  w.editor->Undo();
  EXPECT_TRUE(w.map->objects.empty());
  EXPECT_FALSE(w.editor->hasSelected());
  w.editor->Redo();
  // made is stale by now, so the object is found through createRef, which must stay the same
  // across the redo.
  ASSERT_NE(w.map->GetByRef(create->createRef), nullptr);
  EXPECT_EQ(Pos2(w.map->GetByRef(create->createRef)), (engine::Vec2{4, -2}));
}

}  // namespace
