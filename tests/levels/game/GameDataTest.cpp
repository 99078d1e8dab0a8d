/*
 * Exercises GameData's helpers against a settings database, a loaded save and a world that are
 * made anew for each test. The tests put state in through LevelManager, Economy and Settings, then
 * read the outcome back through GameData, so they check the agreed key names and win counts as
 * well as the arithmetic. Set-up opens the settings before it loads the save, and teardown lets a
 * pending save finish before it drops the data and closes the settings. The last tests also read
 * the level catalogue from MAssets, and compare with its contents where a fixed number would tie
 * them to it.
 */
#include "core/util/MFormat.h"
#include "levels/game/GameData.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "core/assets/MAssets.h"
#include "engine/Object.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "engine/World.h"
#include "levels/game/Economy.h"
#include "support/TempDir.h"

namespace {

class GameDataTest : public ::testing::Test {
 protected:
  // A fatal assertion here skips the test body, but gtest still runs TearDown, so teardown has to
  // cope with a set-up that stopped halfway.
  void SetUp() override {
    engine::Files::SetDataDir(dir.path());
    ASSERT_TRUE(engine::Settings::Open(dir / "settings.db"));
    GameData_v2::Load();
  }
  void TearDown() override {
    // The hook is static and outlives the test. A lambda left in it would go on deciding the
    // rewards of the tests that follow.
    GameData::rewardBlockedOffline = nullptr;
    // A save still in progress must end before its data is reset and before the temporary
    // directory goes away with the fixture.
    GameData_v2::WaitForPendingSave();
    GameData_v2::data.reset();
    engine::Settings::Close();
  }
  // Members are destroyed in reverse order, so the world goes first and the directory last.
  testing_support::TempDir dir;
  engine::World world;
};

// No win pays nothing, the first win pays in full and later ones pay half, however many there are.
// Half of 25 is 12.5 and goes to 12, while half of 75 is 37.5 and goes to 38.
TEST_F(GameDataTest, RewardPaysFullOnceThenHalf) {
  struct Case {
    int reward, wins, paid;
  };
  // A win count of -1 belongs to a level that is still locked, 0 to one unlocked but not yet won.
  const Case cases[] = {
      {2500, -1, 0}, {2500, 0, 0}, {2500, 1, 2500}, {2500, 2, 1250}, {2500, 3, 1250}, {2500, 1000, 1250},
      {200, 1, 200},  {600, 2, 300}, {1200, 5, 600},
      // odd rewards show the rounding: halves go to the even neighbour
      {25, 2, 12},    {75, 2, 38},   {1, 2, 0},      {3, 2, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.reward << " after " << c.wins);
    EXPECT_EQ(GameData::RewardForWins(c.reward, c.wins), c.paid);
  }
}

// Follows one record through its states: locked at -1, unlocked at 0, then one win for the full
// 2500 and a second for 1250.
TEST_F(GameDataTest, LevelRewardReadsTheSavedWins) {
  const std::string id = "3c5d2a8e-0f4b-4a71-9e62-1b7d8c9a0e35";
  EXPECT_EQ(GameData::GetLevelReward(id, 2500), 0);  // creates the locked record
  EXPECT_EQ(GameData_v2::data->levels.size(), 1u);
  LevelManager::GetData(id).Unlock();
  LevelManager::GetData(id).AddWin();
  EXPECT_EQ(GameData::GetLevelReward(id, 2500), 2500);
  LevelManager::GetData(id).AddWin();
  EXPECT_EQ(GameData::GetLevelReward(id, 2500), 1250);
  // Offline with rewards needing a connection: nothing, even a first win.
  LevelManager::GetData("first").wins = 1;
  // The hook is asked on each call. The same single win pays 0 while it returns true and 600 once
  // it returns false, so a blocked query doesn't use up the first-win reward.
  GameData::rewardBlockedOffline = [] { return true; };
  EXPECT_EQ(GameData::GetLevelReward("first", 600), 0);
  GameData::rewardBlockedOffline = [] { return false; };
  EXPECT_EQ(GameData::GetLevelReward("first", 600), 600);
}

// The result is cut towards zero, not down: 1238 / 25 is 49.52, which gives 49 * 25 = 1225, and
// -1238 gives -1225. A step of 0 can't be divided by, so there the value just loses its fraction.
TEST_F(GameDataTest, RoundToPercistenceCutsToTheStep) {
  struct Case {
    float value;
    int step, result;
  };
  const Case cases[] = {
      {1238, 25, 1225}, {1250, 25, 1250}, {24, 25, 0}, {0, 25, 0}, {-1238, 25, -1225},
      {1237.6f, 25, 1225}, {2500, 25, 2500}, {7, 0, 7}, {12.5f, 0, 12},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.value << " step " << c.step);
    EXPECT_EQ(GameData::RoundToPercistence(c.value, c.step), c.result);
  }
  // The doubled reward of the win screen.
  EXPECT_EQ(GameData::RoundToPercistence(
                static_cast<float>(GameData::RoundHalfToEven(1250 * GameData::winAddRewardedModifier)),
                GameData::moneyRoundPercistence),
            1250);
  EXPECT_EQ(GameData::RoundHalfToEven(2.5f), 2);
  EXPECT_EQ(GameData::RoundHalfToEven(-3.5f), -4);
  // 3e9 is beyond the range of int, where a plain cast would be undefined, so the result stops at
  // the largest int.
  EXPECT_EQ(GameData::RoundHalfToEven(3e9f), INT_MAX);
}

// INT_MIN is the awkward amount, as its positive counterpart doesn't fit an int. Level numbers are
// padded to two characters, and the minus sign counts as one, so -1 gets no zero.
TEST_F(GameDataTest, MoneyAndLevelNumberTexts) {
  const std::pair<int, const char*> money[] = {
      {0, "0 $"},         {999, "999 $"},         {1000, "1,000 $"},      {1234, "1,234 $"},
      {1234567, "1,234,567 $"}, {-1234, "-1,234 $"}, {-100, "-100 $"}, {INT_MIN, "-2,147,483,648 $"},
  };
  for (auto [amount, text] : money) EXPECT_EQ(GameData::GetFormatedMoneyText(amount), text);
  // Without an argument the text shows the balance held by Economy.
  Economy::instance()->set_money(15000);
  EXPECT_EQ(GameData::GetFormatedMoneyText(), "15,000 $");

  const std::pair<int, const char*> ids[] = {{5, "05"}, {0, "00"}, {10, "10"}, {12, "12"}, {-1, "-1"}, {123, "123"}};
  for (auto [id, text] : ids) EXPECT_EQ(GameData::GetFormatedLevelID(id), text);
}

// Choosing a weapon writes the current choice, and a choice other than "none" also sets a lasting
// flag that one has been bought.
TEST_F(GameDataTest, WeaponChoiceKeys) {
  EXPECT_EQ(GameData::PPGetCurrentWeaponName(), "none");
  EXPECT_FALSE(GameData::AnyWeaponBought());
  GameData::PPSetCurrentWeaponName("none");
  EXPECT_FALSE(engine::Settings::HasKey("any-weapon"));  // left as it was
  GameData::PPSetCurrentWeaponName("ak47");
  EXPECT_TRUE(GameData::AnyWeaponBought());
  GameData::PPSetCurrentWeaponName("none");
  EXPECT_TRUE(GameData::AnyWeaponBought());  // once bought, always bought
  EXPECT_EQ(engine::Settings::GetString("current-weapon-unit"), "none");

  // The name is appended to the purchase key's prefix. A missing key means locked, and the stored
  // values 1 and 2 both count as unlocked.
  EXPECT_FALSE(GameData::EquipmentIsUnlocked(GameData::HookName));
  engine::Settings::SetInt("special-equipment-purchasehook", 1);
  EXPECT_TRUE(GameData::EquipmentIsUnlocked("hook"));
  engine::Settings::SetInt("special-equipment-purchasejetpack", 2);
  EXPECT_TRUE(GameData::EquipmentIsUnlocked("jetpack"));
}

// The second call must notice that the defaults were already given and leave all of the player's
// values alone.
TEST_F(GameDataTest, FirstRunDefaultsAreWrittenOnce) {
  GameData::SetDefaultStoredValues();
  using engine::Settings;
  EXPECT_EQ(Settings::GetInt("purchase_stunt_stretch_0"), 1);
  EXPECT_EQ(Settings::GetInt("purchase_stunt_flip_0"), 1);
  EXPECT_EQ(Settings::GetString("cell_0"), "stunt_stretch_0");
  EXPECT_EQ(Settings::GetString("cell_1"), "stunt_flip_0");
  EXPECT_EQ(Settings::GetInt("special-equipment-purchasenone"), 2);
  EXPECT_TRUE(GameData::EquipmentIsUnlocked("none"));
  // The player rearranges; the next level start must not undo it.
  Settings::SetString("cell_0", "stunt_ninja_0");
  // An emptied cell has no key at all. Filling in whichever keys are missing would bring this
  // stunt back, so the defaults can't be guarded key by key.
  Settings::DeleteKey("cell_1");
  Settings::SetInt("special-equipment-purchasenone", 1);
  GameData::SetDefaultStoredValues();
  EXPECT_EQ(Settings::GetString("cell_0"), "stunt_ninja_0");
  EXPECT_FALSE(Settings::HasKey("cell_1"));
  EXPECT_EQ(Settings::GetInt("special-equipment-purchasenone"), 1);
}

// Pins positions as well as contents, since code or saved data may refer to a stunt by its index.
// The last of the 20 entries has no technical name and costs nothing, so loops over the table must
// tolerate it.
TEST_F(GameDataTest, FixedTables) {
  const auto& stunts = GameData::GetStuntsInfo();
  ASSERT_EQ(stunts.size(), 20u);
  EXPECT_EQ(stunts.front().technicalStuntName, "stunt_flip_0");
  EXPECT_EQ(stunts.front().price, 250);
  EXPECT_EQ(stunts[14].userStuntName, "Stunned");
  EXPECT_EQ(stunts[14].description, "Super destructive stunt! Really dangerous!!!");
  EXPECT_EQ(stunts[14].price, 150000);
  EXPECT_EQ(stunts[18].userStuntName, "Wall climb");
  EXPECT_TRUE(stunts.back().technicalStuntName.empty());
  EXPECT_EQ(stunts.back().price, 0);
  int described = 0;
  // Adds one for each entry with a description; the Stunned stunt checked above is the one that
  // has it.
  for (const auto& s : stunts) described += !s.description.empty();
  EXPECT_EQ(described, 1);

  // The weapon table is filled by construction alone, without attaching the component to an
  // object.
  GameData gameData;
  EXPECT_EQ(gameData.weaponStats.size(), 3u);
  EXPECT_EQ(gameData.weaponStats.at("ak47").ammoCount, 30);
  EXPECT_EQ(gameData.weaponStats.at("ak47").damage, 5);
  EXPECT_EQ(gameData.weaponStats.at("pistol").ammoCount, 7);
  EXPECT_EQ(gameData.weaponStats.at("pistol").damage, 10);
  EXPECT_EQ(gameData.outfitItemsPropertiesNames[0], "bulletProtection");
  EXPECT_EQ(gameData.outfitItemsPropertiesNames[3], "agility");
}

// The next level is found by position in the group's own list, so the last level, a null level and
// one the list doesn't hold all give null.
TEST_F(GameDataTest, LevelLookUpsFollowTheCatalogue) {
  MAssets* assets = MAssets::inst();
  ASSERT_NE(assets, nullptr);
  SO_LevelGroup* tutorial = assets->levelGroups.at(0);
  ASSERT_GE(tutorial->levels.size(), 2u);
  SO_LevelInfo* first = tutorial->levels[0];
  EXPECT_EQ(GameData::GetNextLevelInfo(first), tutorial->levels[1]);
  EXPECT_EQ(GameData::GetNextLevelInfo(tutorial->levels.back()), nullptr);
  EXPECT_EQ(GameData::GetNextLevelInfo(nullptr), nullptr);
  SO_LevelInfo stray;  // claims the group, which doesn't list it
  stray.levelGroup = tutorial;
  EXPECT_EQ(GameData::GetNextLevelInfo(&stray), nullptr);

  // No level scene is active here.
  EXPECT_EQ(GameData::GetCurrentLevelInfo(), nullptr);
  EXPECT_EQ(GameData::GetLastReward(), 0);
  EXPECT_EQ(GameData::GetLevelReward(nullptr), 0);
  // Wins are written straight into the record, which sets up the first-win and repeat rewards
  // without playing.
  LevelManager::GetData(first->levelID()).wins = 1;
  EXPECT_EQ(GameData::GetLevelReward(first), 200);  // a tutorial level
  LevelManager::GetData(first->levelID()).wins = 2;
  EXPECT_EQ(GameData::GetLevelReward(first), 100);
  // The display name is a key into the locale tables.
  EXPECT_EQ(GameData::GetLevelName(first), MFormat::Localize(first->levelDisplayName));
  // Guards the check above, which would also hold if the lookup merely handed the key back.
  EXPECT_NE(GameData::GetLevelName(first), first->levelDisplayName);
}

TEST_F(GameDataTest, AffordableLockedLevelsAreCounted) {
  MAssets* assets = MAssets::inst();
  SO_LevelGroup* tutorial = assets->levelGroups.at(0);
  // Counts afresh from the catalogue, so the expected number follows changes to levels and prices.
  auto expected = [&](int money) {
    int n = 0;
    for (SO_LevelInfo* l : assets->GetAllLevelsInfo())
      n += LevelManager::GetData(l->levelID()).state() == LevelState::Locked && money >= l->price();
    return n;
  };
  // The tutorial levels cost 500 each: one short affords none of them, the exact price affords
  // them all.
  Economy::instance()->set_money(499);
  EXPECT_EQ(GameData::GetAvailableToPurchaseLevels(tutorial), 0);
  EXPECT_EQ(GameData::GetMenuNotificationCount(), 0);
  Economy::instance()->set_money(500);
  EXPECT_EQ(GameData::GetAvailableToPurchaseLevels(tutorial), static_cast<int>(tutorial->levels.size()));
  LevelManager::GetData(tutorial->levels[0]->levelID()).Unlock();
  LevelManager::GetData(tutorial->levels[1]->levelID()).AddWin();  // -1 + 1: no longer locked
  EXPECT_EQ(GameData::GetAvailableToPurchaseLevels(tutorial), static_cast<int>(tutorial->levels.size()) - 2);
  Economy::instance()->set_money(2000);
  EXPECT_EQ(GameData::GetAvailableToPurchaseLevelsCount(), expected(2000));
  // Makes sure the catalogue has locked levels priced above 500 and up to 2000. Without them the
  // count at 2000 would prove nothing about higher prices.
  EXPECT_GT(expected(2000), expected(500));

  // A scene's GameData names its own groups.
  GameData* gameData = engine::Object::Create("GameData")->AddComponent<GameData>();
  ASSERT_EQ(GameData::InstanceIfExist(), gameData);
  // With the groups narrowed to the tutorial, the badge counts that group alone, less the two
  // levels that are no longer locked.
  gameData->levels = {tutorial};
  EXPECT_EQ(GameData::GetMenuNotificationCount(), static_cast<int>(tutorial->levels.size()) - 2);
}

}  // namespace
