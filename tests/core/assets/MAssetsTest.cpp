/*
 * Checks the asset catalogue as shipped and in a deliberately damaged form, along with level
 * prices, level tags and the id table behind AssetWithID. The shipped test walks the groups and
 * their levels and demands an error-free load, unique ids and links that agree in both directions.
 * BrokenCatalogue points the content directory at a temporary folder of small JSON files before a
 * World is made, so MAssets::inst() loads those instead. That directory setting is shared by the
 * process, so it is restored after each test.
 */
#include "core/assets/MAssets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "core/assets/AssetWithID.h"
#include "core/util/MFormat.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"
#include "support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// regex_match needs the whole string to fit, so upper-case digits, braces or trailing characters
// make it fail. The pattern is static so that it is compiled once.
bool IsGuid(const std::string& s) {
  static const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}");
  return std::regex_match(s, form);
}

TEST(ShippedCatalogue, LoadsCleanlyWithStableUniqueIds) {
  // Capturing starts before the world is made, so errors logged during loading are seen.
  engine::LogCapture log;
  engine::World world;
  MAssets* assets = MAssets::inst();
  ASSERT_NE(assets, nullptr);
  for (const auto& line : log.Lines()) EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;

  ASSERT_GE(assets->levelGroups.size(), 2u);
  EXPECT_EQ(assets->levelGroups.front()->levelGroupName, "Tutorial");
  // insert().second is false for a value already present, which is how duplicates show. The sets
  // span all groups, so a clash between two groups is caught as well.
  std::set<std::string> ids, scenes, groupIds;
  for (const SO_LevelGroup* group : assets->levelGroups) {
    SCOPED_TRACE(group->resourcePath);
    EXPECT_TRUE(groupIds.insert(group->levelGroupID).second);
    EXPECT_FALSE(group->levels.empty());
    for (const SO_LevelInfo* level : group->levels) {
      SCOPED_TRACE(level->resourcePath);
      EXPECT_FALSE(level->rejected);
      EXPECT_TRUE(IsGuid(level->levelID())) << level->levelID();
      EXPECT_FALSE(level->_internalIdWasUpdated);  // the authored id, not a made-up one
      EXPECT_TRUE(ids.insert(level->levelID()).second) << "duplicate id";
      EXPECT_FALSE(level->sceneName.empty());
      EXPECT_TRUE(scenes.insert(level->sceneName).second) << "duplicate scene";
      EXPECT_FALSE(level->levelDisplayName.empty());
      EXPECT_NE(level->levelIcon, nullptr) << "every level has its picture";
      EXPECT_EQ(level->levelGroup, group);
      // Scene names are unique here, so a lookup by name has to lead back to this very level.
      EXPECT_EQ(assets->GetLevelInfoBySceneName(level->sceneName), level);
      // Only the devices the level allows, each once, in the catalogue's order.
      const std::vector<std::string> order{"jetpack", "parachute", "hook"};
      // The first position in order that may still be used. For jetpack then hook, jetpack is
      // found at 0 and next becomes 1, then hook is found at 2 and next becomes 3. A repeat or a
      // step backwards is not found in the remaining range and fails the assertion.
      size_t next = 0;
      for (const auto& limit : level->specialEquipmentUseLimits) {
        auto at = std::find(order.begin() + static_cast<std::ptrdiff_t>(next), order.end(), limit.equipmentName);
        ASSERT_NE(at, order.end()) << limit.equipmentName;
        next = static_cast<size_t>(at - order.begin()) + 1;
        EXPECT_GT(limit.useCount, 0) << limit.equipmentName;
      }
      EXPECT_GT(level->modificators.enemyStickmanHealthMod, 0.0f);
      // Compares two conditions, so it fails for a tutorial level outside the first group and also
      // for another type inside it.
      EXPECT_EQ(level->levelType == LevelType::tutorial, group == assets->levelGroups.front());
      ASSERT_NE(assets->worldsInfo->GetAsset(level->worldType), nullptr);
    }
  }
  // ids was filled by walking the groups, so the flat list must have exactly as many entries as
  // the groups have levels.
  EXPECT_EQ(assets->GetAllLevelsInfo().size(), ids.size());
  // Each device level allows its own device alone.
  for (auto [scene, device] : {std::pair{"level_7", "hook"}, std::pair{"level_9", "parachute"},
                               std::pair{"level_14", "jetpack"}, std::pair{"level_0", ""}}) {
    const SO_LevelInfo* level = assets->GetLevelInfoBySceneName(scene);
    ASSERT_NE(level, nullptr) << scene;
    if (*device == 0) {
      EXPECT_TRUE(level->specialEquipmentUseLimits.empty()) << scene;
      continue;
    }
    ASSERT_EQ(level->specialEquipmentUseLimits.size(), 1u) << scene;
    EXPECT_EQ(level->specialEquipmentUseLimits[0].equipmentName, device) << scene;
  }
  EXPECT_EQ(assets->GetLevelInfoBySceneName("no_such_scene"), nullptr);
  EXPECT_EQ(assets->GetLevelInfoBySceneName(""), nullptr);

  ASSERT_NE(assets->GetWorldInfo(WorldType::Default), nullptr);
  ASSERT_NE(assets->GetWorldInfo(WorldType::Fancy), nullptr);
  EXPECT_EQ(assets->GetWorldInfo(WorldType::Fancy)->worldType, WorldType::Fancy);
  for (const char* name : {"btn_green", "btn_red", "object_selection", "tool_active"})
    EXPECT_TRUE(MAssets::colors.count(name)) << name;
  EXPECT_EQ(MFormat::roleColors.size(), 7u);
  EXPECT_EQ(MFormat::roleColors.at(UserRole::Server), engine::Color(0, 1, 0, 1));
  // Pointers are compared: loading by path must give the object the catalogue already holds, not a
  // second copy.
  EXPECT_EQ(assets->soApp, engine::Resources::Load<SO_App>("SO_App"));
}

TEST(LevelInfo, PriceRewardAndTags) {
  struct Case {
    int difficulty;
    LevelType type;
    int price, reward;
  };
  // Difficulties 0, 1 and 2 cost 500, 1000 and 2000, while 3 and -1 fall back to a price and
  // reward of 500. A tutorial keeps the price but has a reward of 200, so difficulty 2 gives 2000
  // and 200 instead of 2000 and 2500.
  const Case cases[] = {
      {0, LevelType::parkour, 500, 600},  {1, LevelType::killer, 1000, 1200}, {2, LevelType::parkour, 2000, 2500},
      {3, LevelType::killer, 500, 500},   {-1, LevelType::none, 500, 500},    {2, LevelType::tutorial, 2000, 200},
      {0, LevelType::tutorial, 500, 200},
  };
  for (const auto& c : cases) {
    SO_LevelInfo level;
    level.difficutly = c.difficulty;
    level.levelType = c.type;
    EXPECT_EQ(level.price(), c.price) << c.difficulty;
    EXPECT_EQ(level.reward(), c.reward) << c.difficulty;
  }
  SO_LevelInfo level;
  // Tags are bits of one number: 8 + 2 sets two bits and gives two tags, and 31 sets the five
  // lowest and gives five.
  level.levelTags = 8 + 2;
  EXPECT_EQ(level.levelTagsAsList(),
            (std::vector<LevelTag>{LevelTag::WEAPON_REQUIRED, LevelTag::HOOK_REQUIRED}));
  level.levelTags = 31;
  EXPECT_EQ(level.levelTagsAsList().size(), 2u);  // built once, then cached
  // A new object is needed because the one above keeps its cached list of two.
  SO_LevelInfo all;
  all.levelTags = 31;
  EXPECT_EQ(all.levelTagsAsList().size(), 5u);
  EXPECT_EQ(SO_LevelInfo::LevelTagsCount, 5);
  // This level was never loaded from a file, yet it has three device limits, where a shipped level
  // such as level_7 has one.
  EXPECT_EQ(all.specialEquipmentUseLimits.size(), 3u);
}

// A small catalogue of our own, with the faults a hand-edited one can have.
class BrokenCatalogue : public ::testing::Test {
 protected:
  // The old directory is saved before it is replaced. The files are only written here; each test
  // makes its World afterwards and loads them then.
  void SetUp() override {
    previous_ = engine::Files::ContentDir();
    engine::Files::SetContentDir(dir.path());
    Write("SO_App.json", R"({"type":"SO_App"})");
    // Groups and levels are named by resource path, without the .json ending that their files have
    // on disk.
    Write("MAssets.json", R"({"type":"MAssets","m_colors":[{"name":"a","t":"#FF0000"},{"name":"a","t":"#00FF00"}],
      "levelGroups":["G/first","G/second",""]})");
    // Of these five entries only L/one and L/two are kept. L/missing has no file, and L/clash
    // repeats the id of L/one, which comes earlier in the list.
    Write("G/first.json", R"({"type":"SO_LevelGroup","levelGroupName":"Tutorial","levelGroupID":"g1",
      "levels":["L/one","L/no_id","L/two","L/missing","L/clash"]})");
    Write("G/second.json", R"({"type":"SO_LevelGroup","levelGroupName":"More","levelGroupID":"g2",
      "levels":["L/three","L/one"]})");
    Write("L/one.json", Level("11111111-1111-4111-8111-111111111111", "s1", 1));
    // This level and L/three share a scene name, which is no reason to leave either out; it only
    // decides which one a lookup finds.
    Write("L/two.json", Level("22222222-2222-4222-8222-222222222222", "shared", 0));
    Write("L/three.json", Level("33333333-3333-4333-8333-333333333333", "shared", 0));
    Write("L/no_id.json", Level("", "s4", 0));
    Write("L/clash.json", Level("11111111-1111-4111-8111-111111111111", "s5", 0));
    // Two infos for the Default world (the later file wins), none for Fancy.
    Write("WorldsInfo/a.json", R"({"type":"SO_WorldInfo","worldType":0,"cameraBackgroundColor":"#000000"})");
    Write("WorldsInfo/b.json", R"({"type":"SO_WorldInfo","worldType":0,"cameraBackgroundColor":"#FFFFFF"})");
  }
  void TearDown() override { engine::Files::SetContentDir(previous_); }

  // Joins raw JSON text without escaping, so id and scene must not contain quotes or backslashes.
  static std::string Level(const std::string& id, const std::string& scene, int worldType) {
    return R"({"type":"SO_LevelInfo","internalId":")" + id + R"(","sceneName":")" + scene +
           R"(","levelDisplayName":"x","worldType":)" + std::to_string(worldType) + "}";
  }
  // The folders are made first because ofstream does not create them. The unnamed stream is closed
  // at the end of its statement, so the file is complete when Write returns.
  void Write(const std::string& rel, const std::string& text) {
    fs::create_directories((dir / rel).parent_path());
    std::ofstream(dir / rel) << text;
  }

  // GoogleTest makes a new fixture object for each test, so each test has its own folder, and it
  // lasts through TearDown.
  testing_support::TempDir dir;
  fs::path previous_;
};

TEST_F(BrokenCatalogue, BadLevelsAreLeftOutWithReasons) {
  engine::LogCapture log;
  engine::World world;
  MAssets* assets = MAssets::inst();
  ASSERT_NE(assets, nullptr);
  EXPECT_TRUE(log.Contains("L/no_id has no id"));
  EXPECT_TRUE(log.Contains("L/clash has the id 11111111-1111-4111-8111-111111111111 of L/one"));
  EXPECT_TRUE(log.Contains("missing asset 'L/missing'"));
  EXPECT_TRUE(log.Contains("L/one is listed more than once"));
  EXPECT_TRUE(log.Contains("colour \"a\" is named twice"));

  ASSERT_EQ(assets->levelGroups.size(), 2u);
  std::vector<std::string> ids;
  for (const SO_LevelInfo* l : assets->GetAllLevelsInfo()) ids.push_back(l->levelID());
  // The order follows the groups and then the levels within them. L/one counts once although both
  // groups list it.
  EXPECT_EQ(ids, (std::vector<std::string>{"11111111-1111-4111-8111-111111111111",
                                           "22222222-2222-4222-8222-222222222222",
                                           "33333333-3333-4333-8333-333333333333"}));
  // The first level carrying a scene name answers for it.
  EXPECT_EQ(assets->GetLevelInfoBySceneName("shared")->levelID(), "22222222-2222-4222-8222-222222222222");
  // s5 is the scene of L/clash, so a level that is left out cannot be reached by scene name
  // either.
  EXPECT_EQ(assets->GetLevelInfoBySceneName("s5"), nullptr);

  // White is the colour in b.json and black the one in a.json, so this shows which file won.
  EXPECT_EQ(assets->GetWorldInfo(WorldType::Default)->cameraBackgroundColor, engine::Color(1, 1, 1, 1));
  // Emptied so that the fallback message must come from the next call and not from loading.
  log.Clear();
  SO_WorldInfo* fancy = assets->GetWorldInfo(WorldType::Fancy);
  EXPECT_EQ(fancy, assets->GetWorldInfo(WorldType::Default));
  EXPECT_TRUE(log.Contains("using the Default world"));
}

// Adds nothing to the base, which is enough to run its id handling without a file.
class TestAsset : public AssetWithID {};

TEST(AssetIds, RegistrationGuardsAgainstSharedIds) {
  engine::LogCapture log;
  {
    // The inner block ends these assets' lives while the log is still capturing, so the message
    // from each destructor can be counted.
    TestAsset a, b, c;
    a.name = "a";
    a.internalId = "fixed-id";
    a.OnLoaded();
    EXPECT_EQ(a.internalId, "fixed-id");
    EXPECT_EQ(AssetWithID::StringToObject.at("fixed-id"), &a);

    b.internalId = "fixed-id";  // two assets carrying one id
    // a registered first and keeps the shared id; the later arrival is the one given a new guid
    // and a creation time.
    b.OnLoaded();
    EXPECT_NE(b.internalId, "fixed-id");
    EXPECT_TRUE(IsGuid(b.internalId)) << b.internalId;
    EXPECT_GT(b.createdAtTicks, 630000000000000000LL);  // after the year 2000 in ticks since year 1

    c.OnLoaded();  // no id at all
    EXPECT_TRUE(IsGuid(c.internalId));
    EXPECT_NE(c.internalId, b.internalId);

    a.internalId = "changed";
    // The id is compared with the one a was registered under. The mismatch is logged and the
    // registered id is put back, so the table and the object agree again.
    a.RegisterId();
    EXPECT_TRUE(log.Contains("Inconsistency: a changed / fixed-id"));
    EXPECT_EQ(a.internalId, "fixed-id");
  }
  EXPECT_EQ(log.Count("Unexpected object destroyed. "), 3);
  // The table holds plain addresses, so an entry that outlived its asset would leave a dangling
  // pointer for the next lookup.
  EXPECT_EQ(AssetWithID::StringToObject.count("fixed-id"), 0u);
}

}  // namespace
