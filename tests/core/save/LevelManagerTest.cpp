/*
 * Checks how level progress records are looked up, created, unlocked and saved. Each fixture test
 * starts from a document loaded out of its own empty temporary folder, then works through
 * LevelManager and inspects GameData_v2::data, the shared document behind it. Lookups can append
 * records, so the order of GetData calls and size checks matters. Saves finish in the background,
 * so a test waits for the pending one before it reloads or drops the document.
 */
#include "core/save/LevelManager.h"

#include <gtest/gtest.h>

#include <string>

#include "core/save/GameData_v2.h"
#include "core/assets/MAssets.h"
#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "support/TempDir.h"

namespace {

class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Files::SetDataDir(dir.path());
    GameData_v2::Load();
  }
  void TearDown() override {
    // The wait comes first because a running save may still need the folder, which is deleted with
    // the fixture right after this method.
    GameData_v2::WaitForPendingSave();
    GameData_v2::data.reset();
  }
  testing_support::TempDir dir;
};

TEST_F(LevelManagerTest, FirstLookupAppendsALockedRecordThatTheNextSaveWrites) {
  LevelData& first = LevelManager::GetData("9f0c1a52-3a5e-4d0b-8a43-6f1b2d7c9e10");
  EXPECT_EQ(first.state(), LevelState::Locked);
  EXPECT_EQ(first.wins, -1);
  EXPECT_EQ(first.bestTime, -1.0f);
  ASSERT_EQ(GameData_v2::data->levels.size(), 1u);
  // Found again, not appended twice; ids compare exactly.
  EXPECT_EQ(&LevelManager::GetData("9f0c1a52-3a5e-4d0b-8a43-6f1b2d7c9e10"), &first);
  LevelManager::GetData("9F0C1A52-3A5E-4D0B-8A43-6F1B2D7C9E10");
  EXPECT_EQ(GameData_v2::data->levels.size(), 2u);
  // Records handed out earlier survive many appends.
  for (int i = 0; i < 1000; ++i) LevelManager::GetData("x" + std::to_string(i));
  // Unlocking through the old reference and reading through the list proves that both name the
  // same record after 1000 appends.
  first.Unlock();
  EXPECT_EQ(GameData_v2::data->levels.front().state(), LevelState::Unlocked);
  first.AddWin();
  EXPECT_EQ(first.state(), LevelState::Passed);

  GameData_v2::Save();
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  GameData_v2::Load();
  // 1002 is the lower-case id, the upper-case id and x0 to x999.
  ASSERT_EQ(GameData_v2::data->levels.size(), 1002u);
  EXPECT_EQ(LevelManager::GetData("9f0c1a52-3a5e-4d0b-8a43-6f1b2d7c9e10").wins, 1);
  EXPECT_EQ(LevelManager::GetData("x999").state(), LevelState::Locked);
}

TEST_F(LevelManagerTest, DuplicateRecordsAnswerTheFirstAndCountOnce) {
  auto& levels = GameData_v2::data->levels;
  levels.push_back(LevelData("a"));
  levels.back().wins = 3;
  levels.push_back(LevelData("a"));
  levels.back().wins = 1;
  levels.push_back(LevelData("b"));
  levels.back().wins = 0;
  levels.push_back(LevelData("c"));
  levels.back().wins = 1;
  EXPECT_EQ(LevelManager::GetData("a").wins, 3);
  // "a" counts once despite two passed records, "b" has 0 wins and is merely unlocked, "c" counts:
  // 2.
  EXPECT_EQ(GameData_v2::data->passedUniqueLevelsCount(), 2);
}

TEST_F(LevelManagerTest, GetDataBeforeLoadReadsTheFile) {
  GameData_v2::data->levels.push_back(LevelData("saved"));
  GameData_v2::data->levels.back().wins = 2;
  GameData_v2::Save();
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  // With no document in memory, the lookup has to load the file itself; a fresh record would
  // answer -1 instead of 2.
  GameData_v2::data.reset();
  EXPECT_EQ(LevelManager::GetData("saved").wins, 2);
}

TEST_F(LevelManagerTest, UnlockAllLevelsKeepsPassedLevels) {
  LevelManager::GetData("passed").wins = 4;
  LevelManager::GetData("locked");
  engine::LogCapture log;
  LevelManager::UnlockAllLevels({"passed", "locked", "new"});
  if (LevelManager::UnlockAllLevelsAvailable()) {
    EXPECT_EQ(LevelManager::GetData("passed").wins, 4);
    EXPECT_EQ(LevelManager::GetData("locked").wins, 0);
    EXPECT_EQ(LevelManager::GetData("new").wins, 0);
  } else {
    EXPECT_TRUE(log.Contains("development builds"));
    EXPECT_EQ(LevelManager::GetData("passed").wins, 4);
    EXPECT_EQ(LevelManager::GetData("locked").wins, -1);
    // The lookups above name existing ids, so a size of 2 shows that "new" was not added. Looking
    // up "new" here would append it.
    EXPECT_EQ(GameData_v2::data->levels.size(), 2u);
  }
}

TEST_F(LevelManagerTest, UnlockAllLevelsCoversTheCatalogue) {
  engine::World world;
  auto levels = MAssets::inst()->GetAllLevelsInfo();
  ASSERT_FALSE(levels.empty());
  // One level is passed beforehand, so the loop can tell keeping wins from overwriting them with
  // 0.
  LevelManager::GetData(levels[0]->levelID()).wins = 2;
  LevelManager::UnlockAllLevels();
  for (const SO_LevelInfo* level : levels) {
    int wins = LevelManager::GetData(level->levelID()).wins;
    if (level == levels[0])
      EXPECT_EQ(wins, 2);
    else
      EXPECT_EQ(wins, LevelManager::UnlockAllLevelsAvailable() ? 0 : -1);
  }
}

TEST(LevelManagerInst, PublishedInstanceClearsItselfOnDestruction) {
  {
    LevelManager manager;
    LevelManager::inst = &manager;
    EXPECT_EQ(LevelManager::inst, &manager);
  }
  EXPECT_EQ(LevelManager::inst, nullptr);
}

}  // namespace
