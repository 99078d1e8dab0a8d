// Two runs of the real start-up chain on one data folder.
#include <gtest/gtest.h>

#include "core/save/GameData_v2.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "levels/game/Economy.h"
#include "support/GameFixture.h"
#include "support/TempDir.h"

namespace {

// The new document with the two free stunts the catalogue grants at start.
const char* kDefaultText =
    R"({"stunts":[{"stuntName":"stunt_flip_0","purchased":true},{"stuntName":"stunt_stretch_0","purchased":true}],)"
    R"("stuntSlots":[{"id":0,"stuntName":"stunt_stretch_0","isUnlocked":true,"unlockPrice":15000},)"
    R"({"id":1,"stuntName":"stunt_flip_0","isUnlocked":true,"unlockPrice":15000}],"levels":[],"enableBlood":true,)"
    R"("enableVibration":true,"enableStiffnessController":false})";

TEST(SaveDataBoot, MoneyAndSaveFileSurviveARestart) {
  testing_support::TempDir dir("tumbler-boot");
  {
    testing_support::GameFixture run(std::string("main_menu"), dir.path().string());
    ASSERT_TRUE(run.booted()) << run.bootError();
    run.Step(3);
    ASSERT_TRUE(GameData_v2::data);
    EXPECT_EQ(Economy::instance()->money(), 0);
    Economy::instance()->set_money(1234);
    run.Shutdown();
  }
  // Nothing was played: the shut-down save wrote the default document and the grants.
  EXPECT_EQ(engine::Files::ReadText(dir / "data.txt").value_or("<missing>"), kDefaultText);
  {
    testing_support::GameFixture run(std::string("main_menu"), dir.path().string());
    ASSERT_TRUE(run.booted()) << run.bootError();
    run.Step(1);
    EXPECT_EQ(Economy::instance()->money(), 1234);
    EXPECT_EQ(engine::Settings::Path(), dir / "settings.db");
    run.Shutdown();
  }
  EXPECT_EQ(engine::Files::ReadText(dir / "data.txt").value_or("<missing>"), kDefaultText);
}

}  // namespace
