/*
 * Checks what saving does to the map file, the dirty flag and a file that could not be fully read.
 * A test usually writes a map with WriteMap, opens it in the editor scene, edits it with Build,
 * saves, and then reads the file back with ReadRecords instead of trusting the editor's memory.
 * When a load lost something, the first save has to keep the old bytes in a .bad file beside the
 * map. The last test goes on into the play scene to show that it works from the saved file.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "EditorSceneFixture.h"
#include "MapFileUtil.h"
#include "core/app/Game.h"
#include "editor/GM_Map.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "ui/dialog/DialogWindow.h"

using editortest::EditorScene;
using editortest::Record;

namespace {

class EditorSave : public EditorScene {
 protected:
  std::filesystem::path Maps() const { return MapManager::inst->folderPath; }
  std::filesystem::path File(const std::string& guid) const { return MapManager::inst->GetMapFilePath(guid); }

  // Opens a stored map the way the map list does.
  void Open(const std::string& guid) {
    // WriteMap stores through a MapManager of its own, so the running one has to read the folder
    // again to learn of the new map.
    MapManager::inst->Load();
    MapEditor::loadArgs = MapEditorLoadArgs{guid};
    Game::LoadScene("map_editor");
    game->Step(4);
    // Taken after the load so that both pointers refer to the instances of the scene now running.
    ed = MapEditor::inst;
    ui = MapEditorUI::inst;
    ASSERT_NE(ed, nullptr);
    ed->camera->pos = {3, 2};
    cam()->orthographicSize = 16;
    game->Step();
  }
};

TEST_F(EditorSave, SavingWritesTheMapAndClearsTheDirtyFlag) {
  std::string guid = editortest::WriteMap(game->dataDir(), {{MapObjectType::Ground_0, {1, 1}, {2, 2}}});
  ASSERT_FALSE(guid.empty());
  Open(guid);
  ASSERT_EQ(ed->map->objects.size(), 1u);
  // Cells are 2 units wide, so cells 2..4 by 0..1 cover x 4..10 and y 0..4: size (6, 4) around (7,
  // 2), as the record must say below.
  Build({2, 0}, {4, 1});
  std::vector<bool> events;
  // Hooked up after Build, so the list holds just the events raised by Save: a single false.
  ed->OnDirtyEvent = [&](bool d) { events.push_back(d); };
  EXPECT_TRUE(ed->isDirty());
  EXPECT_TRUE(ed->Save());
  EXPECT_FALSE(ed->isDirty());
  EXPECT_EQ(events, std::vector<bool>{false});
  auto records = editortest::ReadRecords(File(guid));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->GetVector2(Tag::SpriteSize), Vec2(6, 4));
  EXPECT_EQ(records[1]->GetVector2(Tag::Position), Vec2(7, 2));
  EXPECT_FALSE(std::filesystem::exists(File(guid).string() + ".bad"));
}

TEST_F(EditorSave, AFailedWriteKeepsTheFlagAndTheOldFileAndTellsThePlayer) {
  engine::LogCapture log;
  std::string guid = editortest::WriteMap(game->dataDir(), {{MapObjectType::Ground_0, {1, 1}}});
  Open(guid);
  Build({0, 0}, {0, 0});
  // Saves land in a folder that is now a plain file.
  std::filesystem::path blocked = game->dataDir() / "blocked";
  // The temporary stream closes at the end of the statement, so the file exists before the save
  // tries to use it as a folder.
  std::ofstream(blocked) << "x";
  std::filesystem::path was = MapManager::inst->folderPath;
  MapManager::inst->folderPath = blocked;
  EXPECT_FALSE(ed->Save());
  // Put back before File(guid) is used again, since that path is built from folderPath.
  MapManager::inst->folderPath = was;
  EXPECT_TRUE(ed->isDirty());
  EXPECT_GE(log.Count("Can't save map (" + guid + ")!"), 1);
  EXPECT_EQ(editortest::ReadRecords(File(guid)).size(), 1u);
  game->Step(2);
  ASSERT_NE(DialogWindow::instance, nullptr);
  EXPECT_NE(DialogWindow::instance->dialogText->text.find("could not be saved"), std::string::npos);
}

TEST_F(EditorSave, WithNoMapOpenSavingWritesNothing) {
  engine::LogCapture log;
  // Open was not called, so there is an edit to save but no map file to write it to.
  Build({0, 0}, {0, 0});
  EXPECT_FALSE(ed->Save());
  EXPECT_TRUE(ed->isDirty());
  EXPECT_EQ(log.Count("Can't save map: no map file is open"), 1);
}

TEST_F(EditorSave, AfterAPartialLoadTheFirstSaveKeepsTheOldFileAside) {
  engine::LogCapture log;
  // Type 99 is unknown to the loader: one of the two records becomes an object, and the load
  // counts as failed.
  std::string guid = editortest::WriteMap(
      game->dataDir(), {{MapObjectType::Ground_0, {1, 1}}, {static_cast<MapObjectType>(99), {5, 5}}});
  Open(guid);
  EXPECT_TRUE(ed->loadFailed());
  ASSERT_EQ(ed->map->objects.size(), 1u);
  auto before = std::filesystem::file_size(File(guid));
  EXPECT_TRUE(ed->Save());
  std::filesystem::path bad = File(guid).string() + ".bad";
  ASSERT_TRUE(std::filesystem::exists(bad));
  EXPECT_EQ(std::filesystem::file_size(bad), before);
  EXPECT_EQ(editortest::ReadRecords(bad).size(), 2u);  // the unknown record is still there
  EXPECT_EQ(editortest::ReadRecords(File(guid)).size(), 1u);
  // Later saves leave the kept copy alone.
  Build({3, 3}, {3, 3});
  // The map file now holds one record, so copying it aside again would leave one record in the
  // .bad file instead of two.
  EXPECT_TRUE(ed->Save());
  EXPECT_EQ(editortest::ReadRecords(bad).size(), 2u);
}

TEST_F(EditorSave, AnUnreadableBodyOpensEmptyAndTheFirstSaveKeepsIt) {
  engine::LogCapture log;
  std::string guid = editortest::WriteMap(game->dataDir(), {{MapObjectType::Ground_0, {1, 1}}});
  editortest::SpoilBody(File(guid));
  // Measured after spoiling, because the kept copy must match the damaged file and not the map
  // first written.
  auto spoiled = std::filesystem::file_size(File(guid));
  ASSERT_TRUE(editortest::ReadRecords(File(guid)).empty());
  Open(guid);
  EXPECT_EQ(log.Count("Can't load map file (" + guid + ")! "), 1);
  EXPECT_TRUE(ed->map->objects.empty());
  Build({0, 0}, {0, 0});
  EXPECT_TRUE(ed->Save());
  std::filesystem::path bad = File(guid).string() + ".bad";
  ASSERT_TRUE(std::filesystem::exists(bad));
  EXPECT_EQ(std::filesystem::file_size(bad), spoiled);
  EXPECT_EQ(editortest::ReadRecords(File(guid)).size(), 1u);
}

TEST_F(EditorSave, PlayStartsTheLastSavedStateNotTheEdits) {
  std::string guid = editortest::WriteMap(game->dataDir(), {});
  Open(guid);
  Build({0, 0}, {1, 0});
  ASSERT_TRUE(ed->Save());
  // Left out of the file, so finding a single object in the play scene shows that the edits were
  // not carried over.
  Build({4, 4}, {4, 4});  // not saved
  ASSERT_TRUE(ui->playButton);
  ui->playButton->Press();
  for (int i = 0; i < 120 && engine::World::current()->activeScene().name != "map_play"; ++i) game->Step();
  ASSERT_EQ(engine::World::current()->activeScene().name, "map_play");
  game->Step(5);
  EXPECT_EQ(GM_Map::mapToLoadGUID, guid);
  ASSERT_NE(Map::inst, nullptr);
  ASSERT_EQ(Map::inst->objects.size(), 1u);
  auto* block = dynamic_cast<MO_Block*>(Map::inst->objects[0].get());
  ASSERT_NE(block, nullptr);
  // Cells (0, 0) to (1, 0) are two by one, hence 4 by 2 units.
  EXPECT_EQ(block->GetSpriteSize(), engine::Vec2(4, 2));
}

}  // namespace
