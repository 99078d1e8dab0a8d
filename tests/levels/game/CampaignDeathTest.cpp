// Back Alley booted headless: its enemies are the level's, a death ends the
// level as lost, and a real kill of every enemy with the flag wins it.
#include <gtest/gtest.h>

#include "character/control/SController.h"
#include "character/roles/SEnemy.h"
#include "character/roles/SPlayer.h"
#include "character/seams/ILevelPlayer.h"
#include "engine/Object.h"
#include "levels/game/MGameController.h"
#include "levels/seams/ILevelScreens.h"
#include "support/GameFixture.h"
#include "ui/hud/GameControllerCanvas.h"

namespace {

using testing_support::GameFixture;

class CampaignDeathTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game.booted()) << game.bootError();
    game.Step(3);  // launched, started, first stage entered
    ASSERT_NE(MGameController::instance, nullptr);
    ASSERT_NE(SPlayer::instance, nullptr);
  }
  MGameController* gc() { return MGameController::instance; }
  // The game's own HUD.
  GameControllerCanvas* hud() { return GameControllerCanvas::instance; }
  float HealthTarget() { return hud()->healthbar->targetValue; }
  bool LoseShown() { return hud()->loseGroup->activeSelf(); }
  GameFixture game{"level_4"};
};

TEST_F(CampaignDeathTest, TheLevelsEnemiesAreConfiguredAndTheCustomHealthHolds) {
  EXPECT_EQ(gc()->totalEnemies, 2);
  for (auto& ref : gc()->enemies) {
    SEnemy* e = ref.get();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->controller->currentInitSettings.ownerType, StickmanOwnerType::AI);
    EXPECT_FLOAT_EQ(e->controller->maxHealth, 100 * 0.5f * 0.6f) << "the level's enemy modifier";
  }
  EXPECT_EQ(dynamic_cast<SPlayer*>(ILevelPlayer::instance()), SPlayer::instance);
  EXPECT_FLOAT_EQ(SPlayer::instance->controller->maxHealth, 40);
  EXPECT_FLOAT_EQ(HealthTarget(), 1.0f);
}

TEST_F(CampaignDeathTest, APlayerKilledLosesAndTheEndScreenFollowsInOneAndAHalfRealSeconds) {
  gc()->StartGameplay();
  SController* c = SPlayer::instance->controller.get();
  c->set_health(10);
  EXPECT_FLOAT_EQ(HealthTarget(), 0.25f);
  c->set_health(-3);
  EXPECT_EQ(gc()->gameResult, GameResult::lose);
  EXPECT_FLOAT_EQ(HealthTarget(), 0);
  EXPECT_TRUE(game.log().Contains("OnPlayerDeath Slowmotion"));
  EXPECT_TRUE(game.log().Contains("Level end: level_4 success 0 type parkour"));
  game.Step(87, 1.0f / 60);  // 1.45 s of real time, whatever the slow motion does
  EXPECT_FALSE(LoseShown());
  game.Step(6, 1.0f / 60);
  EXPECT_TRUE(LoseShown());
  // A second death can't happen; a later hit changes nothing.
  c->set_health(-50);
  EXPECT_EQ(game.log().Count("OnPlayerDeath Slowmotion"), 1);
}

TEST_F(CampaignDeathTest, EveryEnemyDeadCountsOnceEach) {
  gc()->StartGameplay();
  SEnemy* first = gc()->enemies[0].get();
  first->controller->set_health(-1);
  first->controller->Die();
  first->controller->set_health(-20);
  EXPECT_EQ(gc()->killedEnemies, 1);
  gc()->enemies[1]->controller->set_health(0);
  EXPECT_EQ(gc()->killedEnemies, 2);
  EXPECT_EQ(gc()->gameState, GameState::gameplay) << "the flag is still to reach";
}

}  // namespace
