/*
 * Drives the main menu's map list with real presses and checks it against the stored map files.
 * The fixture boots the menu scene, opens the list, and hands each test a menu pointer to press
 * buttons on. State is compared in three places that have to agree: the list's buttons,
 * MapManager's mapInfos and the file on disk. The second test follows the selected map's guid into
 * the editor scene through the static MapEditor::loadArgs, which is why the fixture clears it
 * afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "core/app/App.h"
#include "editor/MapEditor.h"
#include "editor/map/MapManager.h"
#include "editor/ui/MapEditorMenu.h"
#include "engine/World.h"
#include "engine/input/Input.h"
#include "engine/locale/Localization.h"
#include "support/GameFixture.h"
#include "ui/dialog/DialogWindow.h"
#include "ui/menu/MainMenuCanvas.h"

namespace {

class MapList : public ::testing::Test {
 protected:
  void SetUp() override {
    App::isEditor = true;
    // A failed ASSERT here skips the test body, but TearDown still runs and resets the statics.
    ASSERT_TRUE(game.booted()) << game.bootError();
    engine::Localization::SetLanguage("en");
    game.Step(3);
    auto* canvas = engine::Object::FindObjectOfType<MainMenuCanvas>();
    ASSERT_NE(canvas, nullptr);
    menu = dynamic_cast<MapEditorMenu*>(canvas->mapEditorMenu.get());
    ASSERT_NE(menu, nullptr);
    ASSERT_TRUE(canvas->mapEditorButton);
    canvas->mapEditorButton->Press();
    game.Step(3);
    ASSERT_TRUE(menu->isShown());
  }
  // These are statics that outlive the fixture, so a value left set would leak into the next test.
  void TearDown() override {
    App::isEditor = false;
    MapEditor::loadArgs.reset();
  }
  bool Shown(engine::Component* c) const { return c && c->gameObject()->activeInHierarchy(); }
  // Index 1 is yes and index 0 is no. The click goes through raw mouse input at the button's
  // middle, found by averaging opposite corners: (10, 20) and (50, 40) give (30, 30). Press and
  // release are a step apart so that the game sees them in separate frames.
  void Answer(bool yes) {
    game.Step(30);
    DialogButton& b = DialogWindow::instance->doubleButtonGroup.buttons[yes ? 1 : 0];
    auto* rt = b.buttonComponent->GetComponent<engine::RectTransform>();
    engine::Vec3 c[4];
    rt->GetWorldCorners(c);
    engine::Vec2 p{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
    engine::Input::FeedMouseButton(0, true, p);
    game.Step();
    engine::Input::FeedMouseButton(0, false, p);
    game.Step(30);
  }

  testing_support::GameFixture game{"main_menu"};
  MapEditorMenu* menu = nullptr;
};

TEST_F(MapList, EmptyThenCreatedThenKeptOnNoThenGoneOnYes) {
  // Nothing stored: nothing to pick, edit or remove.
  EXPECT_TRUE(menu->buttons.empty());
  EXPECT_FALSE(Shown(menu->removeMapButton.get()));
  EXPECT_FALSE(Shown(menu->editMapButton.get()));
  EXPECT_FALSE(Shown(menu->selectionRect.get()));

  menu->createMapButton->Press();
  game.Step();
  ASSERT_EQ(menu->buttons.size(), 1u);
  ASSERT_EQ(MapManager::inst->mapInfos.size(), 1u);
  // Copied as a string because the info leaves mapInfos once the map is removed.
  const std::string guid = MapManager::inst->mapInfos[0]->guid;
  EXPECT_EQ(menu->selectedButton.get(), menu->buttons[0].get());
  EXPECT_TRUE(Shown(menu->editMapButton.get()));
  EXPECT_TRUE(Shown(menu->selectionRect.get()));
  EXPECT_EQ(menu->buttons[0]->mapNameText->text, MapManager::inst->mapInfos[0]->mapName);
  std::filesystem::path file = MapManager::inst->GetMapFilePath(guid);
  ASSERT_TRUE(std::filesystem::exists(file));

  menu->removeMapButton->Press();
  game.Step(2);
  EXPECT_NE(DialogWindow::instance->dialogText->text.find(MapManager::inst->mapInfos[0]->mapName), std::string::npos);
  Answer(false);
  EXPECT_TRUE(std::filesystem::exists(file));
  ASSERT_EQ(menu->buttons.size(), 1u);
  EXPECT_TRUE(menu->selectedButton);

  menu->removeMapButton->Press();
  game.Step(2);
  Answer(true);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_TRUE(menu->buttons.empty());
  EXPECT_TRUE(MapManager::inst->mapInfos.empty());
  EXPECT_FALSE(Shown(menu->editMapButton.get()));
}

TEST_F(MapList, EditOpensTheSelectedMapInTheEditor) {
  menu->createMapButton->Press();
  game.Step();
  const std::string guid = MapManager::inst->mapInfos[0]->guid;
  menu->editMapButton->Press();
  // The scene change takes several frames, so it is polled for up to 120 steps; the ASSERT below
  // catches a timeout.
  for (int i = 0; i < 120 && engine::World::current()->activeScene().name != "map_editor"; ++i) game.Step();
  ASSERT_EQ(engine::World::current()->activeScene().name, "map_editor");
  game.Step(3);
  ASSERT_TRUE(MapEditor::loadArgs);
  EXPECT_EQ(MapEditor::loadArgs->mapGUID, guid);
  ASSERT_TRUE(MapEditor::loadMapInfo);
  EXPECT_EQ(MapEditor::loadMapInfo->guid, guid);
  EXPECT_EQ(game.log().Count("Can't load map file"), 0);
}

}  // namespace
