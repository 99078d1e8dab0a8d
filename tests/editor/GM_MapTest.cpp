/*
 * Boots the "map_play" scene on map files written for each test and checks what reaches the level:
 * the stored objects, the log and the flags to collect. The map to play is named through the
 * static GM_Map::mapToLoadGUID, which has to be set before the scene boots and cleared after it.
 */
#include <gtest/gtest.h>

#include <memory>

#include "MapFileUtil.h"
#include "editor/GM_Map.h"
#include "editor/map/MO_Block.h"
#include "editor/map/Map.h"
#include "levels/MapController.h"
#include "levels/objects/GameFlag.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

using editortest::Record;

namespace {

struct Played {
  // Declared before game, so the folder is removed only after the game that reads from it is gone.
  testing_support::TempDir dir;
  std::unique_ptr<testing_support::GameFixture> game;
  std::string guid;

  // Boots "map_play" on a data folder holding the given map.
  void Play(const std::vector<Record>& records, bool spoil = false) {
    // A failed ASSERT in here leaves only Play, not the test that called it, so the tests check
    // Map::inst again before using it.
    guid = editortest::WriteMap(dir.path(), records);
    ASSERT_FALSE(guid.empty());
    if (spoil) editortest::SpoilBody(dir.path() / "maps" / (guid + ".map"));
    GM_Map::mapToLoadGUID = guid;
    game = std::make_unique<testing_support::GameFixture>("map_play", dir.path().string());
    ASSERT_TRUE(game->booted()) << game->bootError();
    game->Step(10);
  }
  ~Played() {
    // Closes the game while its folder still exists, then clears the static name so the next test
    // does not inherit this map.
    game.reset();
    GM_Map::mapToLoadGUID.clear();
  }
};

TEST(GM_Map, PlaysTheStoredObjectsAndStartsTheLevel) {
  Played p;
  p.Play({{MapObjectType::Ground_0, {20, -2}, {8, 2}}, {MapObjectType::Box, {22, 1}}});
  ASSERT_NE(Map::inst, nullptr);
  ASSERT_EQ(Map::inst->objects.size(), 2u);
  auto* block = dynamic_cast<MO_Block*>(Map::inst->objects[0].get());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->GetSpriteSize(), engine::Vec2(8, 2));
  EXPECT_EQ(p.game->log().Count("LoadStage:"), 1);
  EXPECT_EQ(p.game->log().Count("[E]"), 0);
}

TEST(GM_Map, AnUnreadableBodyIsReportedTwiceAndTheBareLevelStillStarts) {
  Played p;
  p.Play({{MapObjectType::Ground_0, {20, -2}}}, true);
  // The first message comes without the map's name, the second with its guid; each must appear
  // once.
  EXPECT_EQ(p.game->log().Count("Read map content failed!"), 1);
  EXPECT_EQ(p.game->log().Count("Can't load map file (" + p.guid + ")! "), 1);
  ASSERT_NE(Map::inst, nullptr);
  EXPECT_TRUE(Map::inst->objects.empty());
  EXPECT_EQ(p.game->log().Count("LoadStage:"), 1);
}

TEST(GM_Map, AnObjectOfAnUnknownKindIsSkippedAndTheRestPlay) {
  Played p;
  // The unknown kind 77 stands between two good records, so finding two objects shows that loading
  // goes on past it.
  p.Play({{MapObjectType::Ground_0, {20, -2}}, {static_cast<MapObjectType>(77), {3, 3}}, {MapObjectType::Box, {22, 1}}});
  ASSERT_NE(Map::inst, nullptr);
  EXPECT_EQ(Map::inst->objects.size(), 2u);
  EXPECT_EQ(p.game->log().Count("MapObject type '77' not found!"), 1);
  EXPECT_EQ(p.game->log().Count("LoadStage:"), 1);
}

TEST(GM_Map, WithNoMapNamedItUncoversTheScreenAndGoesBackToTheMenu) {
  testing_support::TempDir dir;
  // Played would write a map and name it, so this test boots the scene by hand with the name left
  // empty.
  GM_Map::mapToLoadGUID.clear();
  testing_support::GameFixture game("map_play", dir.path().string());
  ASSERT_TRUE(game.booted()) << game.bootError();
  // Stops as soon as the menu is active; the limit of 120 frames makes a missing return fail below
  // instead of hanging.
  for (int i = 0; i < 120 && engine::World::current()->activeScene().name != "main_menu"; ++i) game.Step();
  EXPECT_EQ(game.log().Count("Map to load is not set!"), 1);
  EXPECT_EQ(engine::World::current()->activeScene().name, "main_menu");
  EXPECT_EQ(game.log().Count("LoadStage:"), 0);
}

}  // namespace

namespace {

TEST(GM_Map, FlagsOfTheMapAreTheLevelsFlags) {
  Played p;
  p.Play({{MapObjectType::Ground_0, {20, -2}}, {MapObjectType::Flag, {24, 0}}});
  ASSERT_EQ(Map::inst->objects.size(), 2u);
  auto flags = engine::Object::FindObjectsOfType<GameFlag>();
  ASSERT_EQ(flags.size(), 1u);
  // Objects keep the order of the records, so objects[1] is the stored flag.
  EXPECT_TRUE(flags[0]->transform()->IsChildOf(Map::inst->objects[1]->transform()));
  // The level counts it among the flags to collect.
  MapController* mc = MapController::instance;
  ASSERT_NE(mc, nullptr);
  ASSERT_EQ(mc->initMapConfigurationData.flags.size(), 1u);
  EXPECT_EQ(mc->initMapConfigurationData.flags[0].get(), flags[0]);
}

}  // namespace
