// A level played through the real start-up chain: the first level's scene is
// booted headless and stepped frame by frame on a manual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <typeindex>
#include <vector>

#include "character/control/SController.h"
#include "character/control/StageLaunchHooks.h"
#include "core/events/EventManager.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "core/app/Game.h"
#include "core/assets/MAssets.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Files.h"
#include "engine/Settings.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "levels/game/Economy.h"
#include "levels/game/GameData.h"
#include "levels/game/ILevelAnalytics.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/LevelController.h"
#include "character/roles/SEnemy.h"
#include "character/roles/SPlayer.h"
#include "character/ragdoll/SPController.h"
#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Resources.h"
#include "engine/physics/Collider.h"
#include "levels/game/KGameController.h"
#include "levels/game/MGameController.h"
#include "levels/game/PGameController.h"
#include "levels/MapController.h"
#include "character/roles/EnemyDeathEvent.h"
#include "levels/events/OnInGameRestartEvent.h"
#include "character/roles/OnPlayerDeathEvent.h"
#include "levels/events/OnRunStagePassEvent.h"
#include "levels/stages/JumpStageController.h"
#include "levels/stages/RunStageController.h"
#include "support/GameFixture.h"
#include "ui/controls/InGameCanvas.h"
#include "ui/hub/CanvasController.h"
#include "ui/panel/BeforeGameCanvas.h"

namespace {

using testing_support::GameFixture;

// Keeps the end-of-level reports in the order they came, so a test can check both their values and
// that a result was reported just once.
struct RecordingAnalytics : ILevelAnalytics {
  struct Report {
    std::string scene;
    int success;
    std::string type;
  };
  std::vector<Report> reports;
  void LevelEnd(const std::string& scene, int success, const std::string& type) override {
    reports.push_back({scene, success, type});
  }
};

// Remembers the stages named by the latest restart event and how many were heard. A restart that
// reloads the scene leaves the count alone.
struct RestartListener {
  int heard = 0;
  StageController* initial = nullptr;
  StageController* last = nullptr;
  void On(const OnInGameRestartEvent& e) {
    ++heard;
    initial = e.initialStageController;
    last = e.lastStageController;
  }
};

// What the level asked of the real hub, read off its before-game panel: the
// chooser is drawn when the hub initialises, the shop buttons show when the
// panel is shown at level start.
struct HubProbe {
  static BeforeGameCanvas* panel() { return BeforeGameCanvas::instance; }
  static bool ChooserDrawn() { return panel() && panel()->choosedButton != nullptr; }
  // Each link is checked before it is followed, so the answer is false rather than a crash while
  // the hub or its button doesn't exist.
  static bool PanelShown() {
    return panel() && panel()->weaponMenuButton && panel()->weaponMenuButton->activeSelf();
  }
  static bool HubShown() {
    return CanvasController::instance && CanvasController::instance->gameObject()->activeSelf();
  }
};

// Boots level_0 afresh for each test. The game is a member, so the boot is over before SetUp runs.
// Members die in reverse order, which means the analytics recorder goes before the game; TearDown
// has to unregister it first, or the closing game could still hold a pointer to it.
class LevelFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp makes gtest skip the test body, so the tests can rely on a booted
    // level.
    ASSERT_TRUE(game.booted()) << game.bootError();
    ILevelAnalytics::Register(&analytics);
    // What the level asks of its HUD is watched on the stand-in.
    if (CanvasController::instance) CanvasController::instance->gameControllerCanvas = nullptr;
  }
  void TearDown() override { ILevelAnalytics::Unregister(&analytics); }

  // Reads the static instance on every call, because a reload replaces the controller. A pointer
  // kept from before a reload must not be used after it.
  MGameController* gc() { return MGameController::instance; }
  LevelController* lc() { return LevelController::instance; }
  LevelScreensStandIn& screens() { return LevelScreensStandIn::Shared(); }
  // Gives null both when no object has that path and when the object carries no stage.
  StageController* Stage(const std::string& path) {
    engine::Object* o = engine::Object::Find(path);
    return o ? o->GetComponent<StageController>() : nullptr;
  }
  // The record belongs to the asset catalogue, not to the fixture. A test that edits its fields
  // puts the old values back before it ends.
  SO_LevelInfo* Info() { return MAssets::inst()->GetLevelInfoBySceneName("level_0"); }
  // Launch + StartGame + first stage entered.
  void Started() { game.Step(3); }
  // Before-game panel hidden: gameplay runs.
  void Playing() {
    // The order matters: StartGame runs in the first of these frames and puts the state to
    // before_gameplay, and gameplay can be started after that.
    Started();
    gc()->StartGameplay();
  }
  // Raises the death event directly, with no damage to the stickman. The listeners run inside the
  // call, so the result can be read on the next line.
  void KillPlayer() {
    OnPlayerDeathEvent e;
    EventManager::instance()->TriggerEvent(e);
  }

  GameFixture game{"level_0"};
  RecordingAnalytics analytics;
};

TEST_F(LevelFlowTest, LaunchStartsTheGameOneFrameLaterAndTheFirstStageTwoFramesAfterThat) {
  // Boot launches the level: controllers found and published, nothing started yet.
  ASSERT_NE(gc(), nullptr);
  // The base class and the campaign controller each have their own static instance, and both must
  // name the same object.
  EXPECT_EQ(GameController::instance, gc());
  EXPECT_TRUE(gc()->isInitialized);
  ASSERT_NE(lc(), nullptr);
  EXPECT_EQ(gc()->levelController.get(), lc());
  EXPECT_EQ(gc()->mapController.get(), MapController::instance);
  EXPECT_EQ(gc()->maxLifes, 2);
  EXPECT_EQ(gc()->lifes, 2);
  EXPECT_TRUE(HubProbe::ChooserDrawn());
  EXPECT_FALSE(HubProbe::PanelShown());
  EXPECT_EQ(gc()->totalFlags, 1);
  // The player is spawned by StartGame, so there is none right after the boot.
  EXPECT_EQ(ILevelPlayer::instance(), nullptr);

  game.Step(1);  // StartGame
  EXPECT_TRUE(HubProbe::PanelShown());
  EXPECT_FLOAT_EQ(screens().healthBar, 1.0f);
  EXPECT_EQ(gc()->gameState, GameState::before_gameplay);
  ASSERT_EQ(lc()->stages.size(), 2u);
  EXPECT_EQ(lc()->stages[0].stageController.get(), Stage("RunStart"));
  EXPECT_EQ(gc()->mapController->initMapConfigurationData.flags.size(), 1u);
  ASSERT_NE(ILevelPlayer::instance(), nullptr);  // spawned before any stage
  EXPECT_TRUE(lc()->currentStageIsFirst);
  StageController* first = Stage("RunStart");
  // Initialize has found the stages but not entered one; entry waits two more frames.
  EXPECT_EQ(first->stageState, StageState::none);

  game.Step(1);
  // Frame two of three: the wait is still running, so no stage is current.
  EXPECT_EQ(first->stageState, StageState::none);
  EXPECT_EQ(lc()->currentStage.stageController.get(), nullptr);

  game.Step(1);  // two frames after Initialize
  // Counted from the boot, frame 1 runs StartGame, frame 2 only waits and frame 3 enters the
  // stage.
  EXPECT_EQ(first->stageState, StageState::active);
  EXPECT_EQ(lc()->currentStage.stageController.get(), first);
  EXPECT_EQ(RunStageController::instance, first);
  auto* player = dynamic_cast<SPlayer*>(ILevelPlayer::instance());
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->gameObject()->name, "Player");
  EXPECT_EQ(SPlayer::instance, player);
  EXPECT_EQ(player->GetComponent<SEnemy>(), nullptr) << "the player copy drops the enemy role";
  // Exactly one entry line shows that the stage was not entered twice on the way.
  EXPECT_EQ(game.log().Count("OnEnterStage RunStageController"), 1);
  EXPECT_TRUE(game.log().Contains("LoadStage: RunStart (RunStageController)"));
}

TEST_F(LevelFlowTest, StageEntryReachesTheStickmansController) {
  game.Step(1);  // the player is spawned
  ASSERT_NE(ILevelPlayer::instance(), nullptr);
  engine::Object* player = ILevelPlayer::instance()->PlayerObject();
  // The controller has to be in place before the next two frames, since the stage is entered in
  // the second of them.
  if (!player->GetComponentInChildren<SController>()) player->AddComponent<SController>();
  game.Step(2);
  EXPECT_TRUE(game.log().Contains("OnEnterStage RunStageController"));
}

TEST_F(LevelFlowTest, RestartAndResultEndShootMode) {
  game.Step(1);
  engine::Object* player = ILevelPlayer::instance()->PlayerObject();
  SController* c = player->GetComponentInChildren<SController>();
  if (!c) c = player->AddComponent<SController>();
  game.Step(2);
  gc()->StartGameplay();
  // A restart from a later stage stays in the scene. From the first stage it would reload the
  // level, and c would point into the old scene.
  lc()->InitializeStage(Stage("RunSecond"));
  c->controllerState = SCState::shoot_mode;
  EXPECT_TRUE(ILevelPlayer::instance()->IsInShootMode());
  EXPECT_TRUE(gc()->InGameRestart());
  EXPECT_NE(c->controllerState, SCState::shoot_mode);
  // The restart has just cleared the mode, so it is set again to see the result clear it by
  // itself.
  c->controllerState = SCState::shoot_mode;
  KillPlayer();
  EXPECT_EQ(gc()->gameResult, GameResult::lose);
  EXPECT_NE(c->controllerState, SCState::shoot_mode);
}

TEST_F(LevelFlowTest, TheStickmansLaunchesReachTheRunningLevel) {
  Started();
  // The hooks are static slots that the running level fills, so they are checked before the first
  // call.
  ASSERT_TRUE(StageLaunchHooks::setAbleToRestart);
  StageLaunchHooks::setAbleToRestart(false);
  EXPECT_FALSE(gc()->isAbleToRestart);
  StageLaunchHooks::setAbleToRestart(true);
  EXPECT_TRUE(gc()->isAbleToRestart);
  // A standing-jump pass reaches a loaded jump stage, a ladder pass doesn't.
  auto* jump = engine::Object::Create("Jump")->AddComponent<JumpStageController>();
  // InitializeStage looks the stage up in this list and does nothing for one that isn't there, so
  // the stage is added first.
  lc()->stages.push_back(LevelStage{jump});
  lc()->InitializeStage(jump);
  // The loaded stage is a jump stage and waits for a jump pass, so a pass of another kind leaves
  // it active.
  StageLaunchHooks::raiseLadderStagePass();
  EXPECT_EQ(jump->stageState, StageState::active);
  StageLaunchHooks::raiseJumpStagePass(30);
  EXPECT_EQ(jump->stageState, StageState::passed);
}

TEST_F(LevelFlowTest, StageTriggersWaitStrictlyMoreThanHalfASecondOfRealTime) {
  // The launch has already stamped this time, so the wait is running before any restart was asked
  // for.
  const float t0 = gc()->lastRestartRealTime;
  EXPECT_FALSE(gc()->CanTriggerMapStages());
  // Slow motion does not stretch it: the wait is in real time.
  engine::Time::set_timeScale(0.05f);
  while (engine::Time::realtimeSinceStartup() + 1.0f / 64 <= t0 + 0.5f) game.Step(1, 1.0f / 64);
  // The loop stops before the frame that would cross the limit, so about 0.484 to 0.5 seconds have
  // passed here: 0.5 less at most one frame of 1/64.
  const float elapsed = engine::Time::realtimeSinceStartup() - t0;
  ASSERT_LE(elapsed, 0.5f);
  // The limit itself still refuses, but it is tested here only if the frames happened to land on
  // it.
  if (elapsed == 0.5f) {
    EXPECT_FALSE(gc()->CanTriggerMapStages());
  }
  // One more frame of 1/64 carries the real time past 0.5, whatever the remainder was.
  game.Step(1, 1.0f / 64);
  EXPECT_GT(engine::Time::realtimeSinceStartup() - t0, 0.5f);
  EXPECT_TRUE(gc()->CanTriggerMapStages());
}

TEST_F(LevelFlowTest, HalfASecondExactlyIsNotEnough) {
  GameController* g = gc();
  // Moves the stamp back instead of running the clock, so the boundary is hit without stepping
  // frames.
  g->lastRestartRealTime = engine::Time::realtimeSinceStartup() - 0.5f;
  EXPECT_FALSE(g->CanTriggerMapStages());
  // One millisecond more makes it 0.501 seconds, which is strictly over the limit.
  g->lastRestartRealTime -= 0.001f;
  EXPECT_TRUE(g->CanTriggerMapStages());
}

TEST_F(LevelFlowTest, FlagsCountOnlyInPlayAndOnce) {
  Started();
  auto* flag = engine::Object::Find("Finish")->GetComponent<GameFlag>();
  flag->Activate();  // before gameplay: not counted, no result
  EXPECT_EQ(gc()->activatedFlags, 0);
  EXPECT_EQ(gc()->gameState, GameState::before_gameplay);
  // The log line is left by the activation that was turned down.
  EXPECT_TRUE(game.log().Contains("False True"));

  gc()->StartGameplay();
  EXPECT_EQ(gc()->gameState, GameState::gameplay);
  // The early activation did not use the flag up, so the same flag can still count now. With one
  // flag in the level, 1 of 1 is a win.
  flag->Activate();
  EXPECT_EQ(gc()->activatedFlags, 1);
  EXPECT_EQ(gc()->gameState, GameState::after_gameplay);
  EXPECT_EQ(gc()->gameResult, GameResult::win);
  // A second result changes nothing.
  EXPECT_FALSE(gc()->EndGameplay(GameResult::lose));
  flag->Activate();
  EXPECT_EQ(gc()->activatedFlags, 1);
  EXPECT_EQ(gc()->gameResult, GameResult::win);
  // The refused second result must not send a report either.
  ASSERT_EQ(analytics.reports.size(), 1u);
}

TEST_F(LevelFlowTest, EnemiesCountInEveryStateOnceEachAndTheCheckUsesAtLeast) {
  // Two enemies in the scene and no flags.
  engine::Object::Destroy(engine::Object::Find("Finish"));
  // Runs the frame in which StartGame happens and the destroyed flag goes, so the recount below
  // finds no flag.
  game.Step(1);
  // Enemies are copies of the character template. The SEnemy role comes with the template, as the
  // player copy is the one that drops it.
  auto enemy = [](const char* name, float x) {
    engine::Object* o = engine::Object::Instantiate(engine::Resources::LoadTemplate("StickmanCharacter"),
                                                    engine::Vec3{x, 30, 0}, engine::Quat::identity());
    o->name = name;
    return o->GetComponent<SEnemy>();
  };
  SEnemy* e1 = enemy("Enemy1", 200);
  SEnemy* e2 = enemy("Enemy2", 210);
  // The launch counted the scene before these enemies existed, so the totals are taken again.
  gc()->InitGameController();
  EXPECT_EQ(gc()->totalFlags, 0);
  EXPECT_EQ(gc()->totalEnemies, 2);
  // Called by hand because the scheduled start ran a frame ago, before there were enemies to set
  // up.
  gc()->StartGame();
  for (SEnemy* e : {e1, e2}) {
    // StartGame must hand each enemy over to the AI and give it the enemy health, even though the
    // enemies were added late.
    EXPECT_EQ(e->controller->currentInitSettings.ownerType, StickmanOwnerType::AI);
    EXPECT_FLOAT_EQ(e->controller->maxHealth, 60);
  }
  EXPECT_EQ(gc()->gameState, GameState::before_gameplay);

  EnemyDeathEvent d1;
  d1.enemy = e1;
  EventManager::instance()->TriggerEvent(d1);
  // Kills are counted by enemy, not by event, so the total stays at 1 of 2 and the game goes on.
  EventManager::instance()->TriggerEvent(d1);  // the same enemy again
  EXPECT_EQ(gc()->killedEnemies, 1);
  EXPECT_NE(gc()->gameState, GameState::after_gameplay);

  EnemyDeathEvent d2;
  d2.enemy = e2;
  EventManager::instance()->TriggerEvent(d2);  // still before gameplay: kills count, and win
  EXPECT_EQ(gc()->killedEnemies, 2);
  // The second kill makes 2 of 2, and the win is decided inside the event call.
  EXPECT_EQ(gc()->gameResult, GameResult::win);
}

TEST_F(LevelFlowTest, ALevelWithNothingToCollectWinsOnlyAtTheFirstEvent) {
  engine::Object::Destroy(engine::Object::Find("Finish"));
  game.Step(1);
  // Counts again without the flag, which leaves both totals at zero.
  gc()->InitGameController();
  Playing();
  // Thirty idle frames show that the totals are not polled: they are compared when an event
  // arrives.
  game.Step(30);
  EXPECT_EQ(gc()->gameState, GameState::gameplay);  // no event, no win
  EnemyDeathEvent e;  // an enemy the level never listed
  EventManager::instance()->TriggerEvent(e);
  // With both totals at zero, the at-least comparison holds as soon as something makes the
  // controller look.
  EXPECT_EQ(gc()->gameResult, GameResult::win);
}

TEST_F(LevelFlowTest, PlayerDeathLosesAndBooksNoWin) {
  Playing();
  // Money and wins are read before the death, so the checks don't depend on what the save held at
  // the start.
  const int money = Economy::instance()->money();
  const int wins = LevelManager::GetData(Info()->levelID()).wins;
  KillPlayer();
  EXPECT_EQ(gc()->gameResult, GameResult::lose);
  EXPECT_EQ(LevelManager::GetData(Info()->levelID()).wins, wins);
  EXPECT_EQ(Economy::instance()->money(), money);
  ASSERT_EQ(analytics.reports.size(), 1u);
  EXPECT_EQ(analytics.reports[0].scene, "level_0");
  // A loss is reported as 0 and a win as 1.
  EXPECT_EQ(analytics.reports[0].success, 0);
  EXPECT_EQ(analytics.reports[0].type, "tutorial");
}

TEST_F(LevelFlowTest, AWinOnARecordStillLockedIsItsFirstWin) {
  // Started straight into the scene, never opened from the menu.
  SO_LevelInfo* info = Info();
  // A count of -1 marks a locked level, so it must not be treated as an ordinary number of wins.
  LevelManager::GetData(info->levelID()).wins = -1;
  Playing();
  const int money = Economy::instance()->money();
  engine::Object::Find("Finish")->GetComponent<GameFlag>()->Activate();
  // Adding one to -1 would give 0, an opened level without a win. The count has to go to 1
  // instead.
  EXPECT_EQ(LevelManager::GetData(info->levelID()).wins, 1);
  // As a first win it also pays the full reward.
  EXPECT_EQ(Economy::instance()->money(), money + info->reward());
}

TEST_F(LevelFlowTest, WinBooksTheWinTimeUnlockRewardAndSaveInOrder) {
  SO_LevelInfo* info = Info();
  // The catalogue must hold a level after this one, or there would be nothing to unlock.
  SO_LevelInfo* next = GameData::GetNextLevelInfo(info);
  ASSERT_NE(next, nullptr);
  LevelManager::GetData(info->levelID()).wins = 0;   // opened from the menu
  LevelManager::GetData(next->levelID()).wins = -1;  // locked
  Playing();
  game.Step(60);  // a second of play
  // Taken before the flag, because the reward is booked inside Activate.
  const int money = Economy::instance()->money();
  const float started = gc()->gameStartRealtime;
  engine::Object::Find("Finish")->GetComponent<GameFlag>()->Activate();

  LevelData& data = LevelManager::GetData(info->levelID());
  EXPECT_EQ(data.wins, 1);
  // No frame runs between the win and this read, so the clock still shows the moment of the win
  // and the times can be compared closely.
  const float t = engine::Time::realtimeSinceStartup() - started;
  EXPECT_FLOAT_EQ(data.bestTime, t);
  EXPECT_NEAR(t, 1.0f, 0.05f);
  EXPECT_TRUE(ILevelScreens::isNewRecordOnWin);
  EXPECT_FLOAT_EQ(ILevelScreens::lastLevelFinishTime, t);
  // The unlock moves the next level on from -1. Further down, a level that has already been passed
  // must keep its count.
  EXPECT_EQ(LevelManager::GetData(next->levelID()).state(), LevelState::Unlocked);
  // The reward is taken after the win was added: the first win pays in full.
  EXPECT_EQ(Economy::instance()->money(), money + GameData::RewardForWins(info->reward(), 1));
  EXPECT_GT(info->reward(), 0);
  // The balance is kept in the settings as well, and the two must agree after a reward.
  EXPECT_EQ(engine::Settings::GetInt("money"), Economy::instance()->money());
  EXPECT_GE(screens().Count("UpdateMoneyText"), 1);
  // The save may still be pending when Activate returns, so the file is read only after the wait
  // has succeeded.
  ASSERT_TRUE(GameData_v2::WaitForPendingSave());
  const auto text = engine::Files::ReadText(engine::Files::DataDir() / GameData_v2::FileName);
  ASSERT_TRUE(text.has_value());
  EXPECT_NE(text->find(info->levelID()), std::string::npos);
  ASSERT_EQ(analytics.reports.size(), 1u);
  EXPECT_EQ(analytics.reports[0].success, 1);

  // Again, slower: the best time stays, no record; later wins pay half.
  gc()->RestartLevel();
  // The reload takes effect in the next frame, and after it gc() gives the new level's controller.
  game.Step(1);
  ASSERT_NE(gc(), nullptr);
  // Set to a passed count so that an unlock which wrote over it would show.
  LevelManager::GetData(next->levelID()).wins = 3;  // passed
  const int money2 = Economy::instance()->money();
  Playing();
  // 120 frames against 60 make this run about twice as long, so it can't beat the first time.
  game.Step(120);
  engine::Object::Find("Finish")->GetComponent<GameFlag>()->Activate();
  LevelData& again = LevelManager::GetData(info->levelID());
  EXPECT_EQ(again.wins, 2);
  EXPECT_FLOAT_EQ(again.bestTime, t);
  // The first win set this static flag, so the second one has to clear it.
  EXPECT_FALSE(ILevelScreens::isNewRecordOnWin);
  EXPECT_GT(ILevelScreens::lastLevelFinishTime, t);
  EXPECT_EQ(LevelManager::GetData(next->levelID()).wins, 3);  // a passed next level stays passed
  // The count is already 2 when the reward is worked out, so this is the rate for a repeated win.
  EXPECT_EQ(Economy::instance()->money(), money2 + GameData::RewardForWins(info->reward(), 2));
}

TEST_F(LevelFlowTest, EndScreenComesAfterRealTimeDelaysEvenInSlowMotion) {
  // Pairs a level type with the real seconds between the result and the end screen.
  struct Case {
    LevelType type;
    float delay;
  };
  SO_LevelInfo* info = Info();
  const LevelType saved = info->levelType;
  for (const Case c : {Case{LevelType::tutorial, 1.5f}, Case{LevelType::killer, 4.0f}, Case{LevelType::parkour, 1.5f}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    info->levelType = c.type;
    // The previous case left its level in a final state, so each case starts from a reloaded one.
    gc()->RestartLevel();
    game.Step(1);
    Playing();
    // Drops the calls recorded during the reload, so the counts below cover this death alone.
    screens().Clear();
    // If the delay ran in game time, 1.5 seconds would take 1.5 / 0.05 = 30 real seconds and the
    // screen would not come in time.
    engine::Time::set_timeScale(0.05f);
    KillPlayer();
    const float t0 = engine::Time::realtimeSinceStartup();
    while (engine::Time::realtimeSinceStartup() - t0 < c.delay - 0.05f) game.Step(1, 1.0f / 60);
    EXPECT_EQ(screens().Count("ShowGameplayEndScreen"), 0);
    // Six frames are 0.1 seconds. They start about 0.05 before the delay and end about 0.05 after
    // it, for instance from 1.45 to 1.55.
    game.Step(6, 1.0f / 60);
    EXPECT_EQ(screens().Count("ShowGameplayEndScreen"), 1);
    // Back to normal speed, so the next case doesn't load and start in slow motion.
    engine::Time::set_timeScale(1);
  }
  info->levelType = saved;
}

TEST_F(LevelFlowTest, RestartOnTheFirstStageReloadsWithoutSpendingALife) {
  Playing();
  StageController* first = Stage("RunStart");
  ASSERT_EQ(first->stageState, StageState::active);
  // The reloaded scene has the same name, so the handle is what tells the two apart.
  const int sceneBefore = engine::World::current()->activeScene().handle;
  EXPECT_TRUE(gc()->InGameRestart());
  EXPECT_EQ(gc()->lifes, 2);
  // The transition is asked for at once, while the scene itself changes in the next frame.
  EXPECT_EQ(screens().Count("SceneTransition(true)"), 1);
  game.Step(1);
  ASSERT_NE(gc(), nullptr);
  EXPECT_NE(engine::World::current()->activeScene().handle, sceneBefore);  // a new scene
  // Shows a full count on the new controller, as the reload cost no life.
  EXPECT_EQ(gc()->lifes, 2);
}

TEST_F(LevelFlowTest, RestartsFromALaterStageSpendLivesThenReload) {
  Playing();
  StageController* first = Stage("RunStart");
  StageController* second = Stage("RunSecond");
  RestartListener listener;
  EventManager::instance()->AddListener(
      EventManager::EventDelegate<OnInGameRestartEvent>::Bound(&listener, 1, [&](const OnInGameRestartEvent& e) {
        listener.On(e);
      }));
  // Kept to check that a restart within the scene reuses this player instead of spawning another.
  auto* player = dynamic_cast<SPlayer*>(ILevelPlayer::instance());
  ASSERT_NE(player, nullptr);

  // The loop variable is the number of lives expected after the restart: the first round goes from
  // 2 to 1, the second from 1 to 0.
  for (int life = 1; life >= 0; --life) {
    SCOPED_TRACE(life);
    lc()->InitializeStage(second);  // hand-over
    EXPECT_EQ(second->stageState, StageState::active);
    EXPECT_FALSE(lc()->currentStageIsFirst);
    // Each restart drops the state back to before_gameplay, so play has to be started again in
    // every round.
    gc()->StartGameplay();
    EXPECT_TRUE(gc()->InGameRestart());
    EXPECT_EQ(gc()->lifes, life);
    EXPECT_EQ(gc()->gameState, GameState::before_gameplay);
    // The stage that was left goes back to none, which is what lets the next round load it again.
    EXPECT_EQ(second->stageState, StageState::none);
    EXPECT_EQ(first->stageState, StageState::active);  // back on the first stage
    EXPECT_EQ(lc()->currentStage.stageController.get(), first);
    EXPECT_EQ(listener.initial, first);
    EXPECT_EQ(listener.last, second);
    EXPECT_EQ(ILevelPlayer::instance(), player);
    EXPECT_FALSE(screens().BeforeGameGroupHided());
  }
  EXPECT_EQ(listener.heard, 2);
  // Neither restart went through a scene change.
  EXPECT_EQ(screens().Count("SceneTransition(true)"), 0);

  // No lives left: the next restart reloads the level.
  lc()->InitializeStage(second);
  EXPECT_TRUE(gc()->InGameRestart());
  // Going from 0 to -1 is what tells a reload from a return to the first stage. The lives are
  // spent before the choice is made.
  EXPECT_EQ(gc()->lifes, -1);
  // A reload raises no in-game restart event, so the listener still has its two.
  EXPECT_EQ(listener.heard, 2);
  EXPECT_EQ(screens().Count("SceneTransition(true)"), 1);
}

TEST_F(LevelFlowTest, RestartDecisions) {
  Playing();
  lc()->InitializeStage(Stage("RunSecond"));

  gc()->isAbleToRestart = false;  // shoot mode or a hand-over in progress
  // The call still answers true, but it spends no life and leaves the gameplay state as it was.
  EXPECT_TRUE(gc()->InGameRestart());
  EXPECT_EQ(gc()->lifes, 2);
  EXPECT_EQ(gc()->gameState, GameState::gameplay);
  gc()->isAbleToRestart = true;

  // With no lives at all, the first restart from a later stage reloads.
  gc()->lifes = 0;
  gc()->maxLifes = 0;
  // The same rule from the start: 0 lives become -1, so there is no free return to the first
  // stage.
  EXPECT_TRUE(gc()->InGameRestart());
  EXPECT_EQ(gc()->lifes, -1);
  EXPECT_EQ(screens().Count("SceneTransition(true)"), 1);
  // Lets the reload happen, so the part below runs on a new controller with its own lives.
  game.Step(1);

  // After the result: refused.
  Playing();
  KillPlayer();
  // False means refused. The lock further up answers true, so the return value alone doesn't say
  // that a restart took place.
  EXPECT_FALSE(gc()->InGameRestart());
  EXPECT_EQ(gc()->gameState, GameState::after_gameplay);
}

TEST_F(LevelFlowTest, RestartAllowsStoppingSlowMotionAndStopsIt) {
  Playing();
  lc()->InitializeStage(Stage("RunSecond"));
  SlowmotionManager* slow = SlowmotionManager::instance();
  // This would normally keep the slow motion going, so the restart has to lift it before it can
  // stop anything.
  slow->canStopSlowmotion = false;
  EXPECT_TRUE(gc()->InGameRestart());
  EXPECT_TRUE(slow->canStopSlowmotion);
}

TEST_F(LevelFlowTest, ReturningToAPassedOnceOnlyFirstStageResetsItFirst) {
  Playing();
  StageController* first = Stage("RunStart");
  // A once-only stage stays passed after its pass, while a multiple one returns to none.
  first->stageReplayMode = StageReplayMode::once;
  EventManager::instance()->TriggerEvent(OnRunStagePassEvent{});
  EXPECT_EQ(first->stageState, StageState::passed);
  lc()->InitializeStage(Stage("RunSecond"));
  EXPECT_TRUE(gc()->InGameRestart());
  // Loading accepts a stage only in the none state. The return therefore resets the passed stage
  // before it loads it.
  EXPECT_EQ(first->stageState, StageState::active);
  EXPECT_EQ(lc()->currentStage.stageController.get(), first);
  // This is the line a refused load writes. Without the reset it would be here and the stage would
  // not be active.
  EXPECT_FALSE(game.log().Contains("Can't load stage"));
}

TEST_F(LevelFlowTest, LoadingAStageTwiceIsRefusedAndLeavesTheCurrentStage) {
  Started();
  StageController* first = Stage("RunStart");
  // LoadStage is called directly, with the stage already current and active, to reach the refusal.
  lc()->LoadStage(LevelStage{first});  // still active
  EXPECT_TRUE(game.log().Contains("Can't load stage: NOT none state (maybe can be used just once in config?)"));
  // The refusal comes before the current stage is changed, so the level is not left without one.
  EXPECT_EQ(lc()->currentStage.stageController.get(), first);
  lc()->InitializeStage(nullptr);  // not in the list: nothing
  EXPECT_EQ(lc()->currentStage.stageController.get(), first);
}

TEST_F(LevelFlowTest, AHandOverDropsThePendingPassOfTheStageLeft) {
  Started();
  StageController* first = Stage("RunStart");
  // A jump stage placed after the run stage.
  auto* jump = engine::Object::Create("Jump")->AddComponent<JumpStageController>();
  // The list is edited after StartGame has filled it, so the new stage stays in it.
  lc()->stages.push_back(LevelStage{jump});
  lc()->InitializeStage(jump);
  EXPECT_EQ(jump->stageState, StageState::active);
  // A late run pass must not reach the run stage left behind.
  EventManager::instance()->TriggerEvent(OnRunStagePassEvent{});
  // The hand-over removed the run stage's pass listener. The stage keeps its active state: it is
  // neither passed nor reset.
  EXPECT_EQ(first->stageState, StageState::active);
  // Nor does a pass of a kind that isn't loaded reach the jump stage.
  EXPECT_EQ(jump->stageState, StageState::active);
}

TEST_F(LevelFlowTest, AMultipleStageIsFreeAgainAfterItsPass) {
  Started();
  StageController* first = Stage("RunStart");
  first->stageReplayMode = StageReplayMode::multiple;
  ASSERT_NE(InGameCanvas::instance, nullptr);
  // The pass shows this button, so it serves as the visible trace of a pass being handled.
  engine::Object* restart = InGameCanvas::instance->restartButtonGO.get();
  ASSERT_NE(restart, nullptr);
  EXPECT_FALSE(restart->activeSelf());
  EventManager::instance()->TriggerEvent(OnRunStagePassEvent{});
  // A once-only stage would read passed here. A multiple one goes straight back to none and can be
  // loaded again.
  EXPECT_EQ(first->stageState, StageState::none);
  EXPECT_TRUE(restart->activeSelf());
  // Hidden by hand so that a second handling of the pass would show it again.
  restart->SetActive(false);
  EventManager::instance()->TriggerEvent(OnRunStagePassEvent{});  // once per load
  // The pass listener is gone after its first event, and it comes back only with another load of
  // the stage.
  EXPECT_FALSE(restart->activeSelf());
}

TEST_F(LevelFlowTest, DeviceUsesAreTwoPerListedDevice) {
  Started();
  ASSERT_EQ(lc()->specialEquipmentUseLimits.size(), Info()->specialEquipmentUseLimits.size());
  for (size_t i = 0; i < lc()->specialEquipmentUseLimits.size(); ++i) {
    // The level's list keeps the order of the record, so the entries can be compared by index.
    EXPECT_EQ(lc()->specialEquipmentUseLimits[i].equipmentName, Info()->specialEquipmentUseLimits[i].equipmentName);
    EXPECT_EQ(lc()->specialEquipmentUseLimits[i].startUseCount, 2);
    EXPECT_EQ(lc()->specialEquipmentUseLimits[i].useCount, 2);
  }
  lc()->CountSpecialEquipmentUse("jetpack", 3);
  EXPECT_EQ(lc()->GetUsesCount("jetpack"), -1);
  // -1 stands for a name that isn't listed, which keeps it apart from 0, a listed device with no
  // uses left.
  EXPECT_EQ(lc()->GetUsesCount("no-such-device"), -1);
}

// Whatever count a record stores, each device it lists gets two uses; the
// first entry of a name is read, a use spends every entry of it, and a
// reload of the level fills them again.
TEST(LevelDeviceUses, AnyStoredCountGivesTwoAndAReloadRefills) {
  // Uses its own fixture because LevelFlowTest is tied to level_0.
  testing_support::GameFixture game{"level_9"};
  ASSERT_TRUE(game.booted()) << game.bootError();
  SO_LevelInfo* info = MAssets::inst()->GetLevelInfoBySceneName("level_9");
  ASSERT_NE(info, nullptr);
  // A copy, not a reference, since the list in the record is replaced on the next line.
  const auto shipped = info->specialEquipmentUseLimits;
  // None of the stored counts 7, 0 and 1 is 2, so a value read from the record can't pass for the
  // fixed one. The name listed twice tests the lookup.
  info->specialEquipmentUseLimits = {{"parachute", 7, 7}, {"hook", 0, 0}, {"parachute", 1, 1}};
  // The running level took its list from the record at the start, so it has to be loaded again to
  // see the edit.
  Game::LoadScene("level_9");
  // One frame for the reload, then the three that a start takes up to the first stage.
  game.Step(4);
  LevelController* lc = LevelController::instance;
  ASSERT_NE(lc, nullptr);
  EXPECT_EQ(lc->GetUsesCount("parachute"), 2);
  EXPECT_EQ(lc->GetUsesCount("hook"), 2);
  EXPECT_EQ(lc->GetUsesCount("jetpack"), -1) << "not listed";
  lc->CountSpecialEquipmentUse("parachute", 1);
  // Both parachute entries go from 2 to 1, and the first of them is the one read.
  EXPECT_EQ(lc->GetUsesCount("parachute"), 1);
  lc->CountSpecialEquipmentUse("parachute", 1);
  EXPECT_EQ(lc->GetUsesCount("parachute"), 0);
  // The count stands at 0 now, so a value of 2 after this load can only come from a refill.
  Game::LoadScene("level_9");
  game.Step(4);
  ASSERT_NE(LevelController::instance, nullptr);
  EXPECT_EQ(LevelController::instance->GetUsesCount("parachute"), 2) << "a reload refills";
  // The catalogue outlives this level, so the shipped list goes back for whatever loads the record
  // next.
  info->specialEquipmentUseLimits = shipped;
}

TEST_F(LevelFlowTest, LeavingTheLevelDropsItsListeners) {
  Playing();
  lc()->InitializeStage(Stage("RunSecond"));  // a run pass listener is pending
  // One listener here shows that the zero at the end comes from leaving the level and not from a
  // listener that was never added.
  EXPECT_EQ(EventManager::instance()->ChainLength(typeid(EnemyDeathEvent)), 1u);
  gc()->GotoMenu();
  game.Step(2);
  EXPECT_EQ(engine::World::current()->activeScene().name, "main_menu");
  // Both statics must be cleared, or later code would reach a controller whose scene is gone.
  EXPECT_EQ(GameController::instance, nullptr);
  EXPECT_EQ(LevelController::instance, nullptr);
  // Nothing of the old level hears these any more.
  EventManager::instance()->TriggerEvent(EnemyDeathEvent{});
  EventManager::instance()->TriggerEvent(OnPlayerDeathEvent{});
  EventManager::instance()->TriggerEvent(OnRunStagePassEvent{});
  // An empty chain is the firm proof. A stale listener might do nothing visible when the events
  // above are raised.
  EXPECT_EQ(EventManager::instance()->ChainLength(typeid(EnemyDeathEvent)), 0u);
  EXPECT_EQ(EventManager::instance()->ChainLength(typeid(OnPlayerDeathEvent)), 0u);
  EXPECT_EQ(EventManager::instance()->ChainLength(typeid(OnRunStagePassEvent)), 0u);
}

TEST_F(LevelFlowTest, NextLevelOnlyFromATutorialWithANextLevel) {
  Playing();
  SO_LevelInfo* info = Info();
  const LevelType saved = info->levelType;
  // The record is changed in place, and NextLevel looks at the type when it is called, so no
  // reload is needed.
  info->levelType = LevelType::parkour;
  gc()->NextLevel();
  // Refused without starting a transition, although a next level exists.
  EXPECT_EQ(screens().Count("SceneTransition(true)"), 0);
  info->levelType = saved;
  gc()->NextLevel();
  EXPECT_EQ(screens().Count("SceneTransition(true)"), 1);
  // The next level's scene is asked for by name.
  const std::string nextScene = GameData::GetNextLevelInfo(info)->sceneName;
  game.Step(1);
  // The next scene may not be there to load. In that case the logged request shows which name was
  // asked for.
  if (engine::World::current()->SceneExists(nextScene)) {
    EXPECT_EQ(engine::World::current()->activeScene().name, nextScene);
  } else {
    EXPECT_TRUE(game.log().Contains("Scene '" + nextScene + "' does not exist"));
  }
}

TEST_F(LevelFlowTest, OnlyTheCampaignControllerDecidesAResult) {
  Started();
  GameFlag* flag = engine::Object::Find("Finish")->GetComponent<GameFlag>();
  engine::Object* level = engine::Object::Find("Level");
  // The campaign controller is removed first, since it would answer the same death and flag events
  // and end the level.
  engine::Object::Destroy(gc());
  game.Step(1);
  struct Case {
    GameController* controller;
    GameType type;
    std::type_index controllerType;
  };
  auto* p = engine::Object::Create("P")->AddComponent<PGameController>();
  auto* k = engine::Object::Create("K")->AddComponent<KGameController>();
  // Both controllers report the base class as their type. The plain one also has no game type of
  // its own.
  for (const Case& c : {Case{p, GameType::parkour, typeid(GameController)},
                        Case{k, GameType::none, typeid(GameController)}}) {
    SCOPED_TRACE(c.type == GameType::parkour ? "parkour" : "plain");
    GameController* g = c.controller;
    // The launch normally fills these two, so they are set by hand for a controller made in the
    // test.
    g->levelController = level->GetComponent<LevelController>();
    g->mapController = level->GetComponent<MapController>();
    g->InitGameController();
    // The latest controller to initialise takes over the shared instance, so after the loop it
    // belongs to k.
    EXPECT_EQ(GameController::instance, g);
    EXPECT_EQ(g->GetGameType(), c.type);
    EXPECT_EQ(g->GetGameControllerType(), c.controllerType);
    g->StartGameplay();
    KillPlayer();
    flag->Activate();
    // A death and a flag, each enough to end a campaign level, leave the state in gameplay here.
    EXPECT_EQ(g->gameState, GameState::gameplay);
    EXPECT_EQ(g->gameResult, GameResult::none);
  }
  // The parkour controller counted the flag once, in play.
  EXPECT_EQ(p->totalFlags, 1);
  EXPECT_EQ(p->activatedFlags, 1);
  // The loop left k as the instance, so p is put back before the flag is activated again.
  GameController::instance = p;
  flag->Activate();
  // The flag was counted in p's own round, and a repeat must not raise it to 2.
  EXPECT_EQ(p->activatedFlags, 1);
  EXPECT_EQ(p->gameState, GameState::gameplay);
  // Temporaries are enough here, as both answers depend on the class and not on a running level.
  EXPECT_EQ(MGameController().GetGameControllerType(), std::type_index(typeid(MGameController)));
  EXPECT_EQ(MGameController().GetGameType(), GameType::campaign);
}

TEST_F(LevelFlowTest, StoppingTheLevelModeClosesThePauseMenuAndHubThenUncovers) {
  Started();
  EXPECT_TRUE(HubProbe::HubShown());
  // The start-up calls are dropped, so the sequence searched for below must come from leaving the
  // level.
  screens().Clear();
  // The menu may have been closed before, so the check at the end asks for one more than this
  // count.
  const int closed = game.log().Count("MenuLevels Activate False");
  gc()->GotoMenu();
  game.Step(1);
  // The pause menu and the hub go with the level; the level menu closes when
  // the fade is over (at once here: a run started in a level has no fader).
  const std::vector<std::string> want{"ActivatePauseMenu(false)", "SceneTransition(false)"};
  // Looks for the two calls side by side and in this order. Other calls may come before or after
  // the pair.
  auto it = std::search(screens().calls.begin(), screens().calls.end(), want.begin(), want.end());
  EXPECT_NE(it, screens().calls.end());
  EXPECT_FALSE(HubProbe::HubShown());
  EXPECT_GE(game.log().Count("MenuLevels Activate False"), closed + 1);
}

TEST_F(LevelFlowTest, ALevelSceneWithoutARecordEndsWithoutBookkeeping) {
  // The same scene, its catalogue entry pointing elsewhere.
  SO_LevelInfo* info = Info();
  const std::string savedScene = info->sceneName;
  // The level finds its record by scene name, so a changed name leaves the running scene without
  // one.
  info->sceneName = "level_0_elsewhere";
  gc()->RestartLevel();
  game.Step(1);
  EXPECT_TRUE(game.log().Contains("No level info found"));
  // The lives come with the record. Without it there are none, so a restart from a later stage
  // would reload at once.
  EXPECT_EQ(gc()->lifes, 0);
  Playing();
  const int money = Economy::instance()->money();
  screens().Clear();
  engine::Object::Find("Finish")->GetComponent<GameFlag>()->Activate();
  EXPECT_EQ(gc()->gameState, GameState::after_gameplay);
  EXPECT_EQ(gc()->gameResult, GameResult::win);
  EXPECT_EQ(Economy::instance()->money(), money);
  // The record exists but is not linked to this scene, so its count stays at locked.
  EXPECT_EQ(LevelManager::GetData(info->levelID()).wins, -1);
  EXPECT_TRUE(analytics.reports.empty());
  // The result is final even without bookkeeping, so a second one is refused as usual.
  EXPECT_FALSE(gc()->EndGameplay(GameResult::lose));
  // 100 frames of 1/60 are about 1.67 seconds, which is past the 1.5 second delay.
  game.Step(100, 1.0f / 60);  // the end screen still comes
  EXPECT_EQ(screens().Count("ShowGameplayEndScreen"), 1);
  // Put back at the end, or later tests could not find the record for level_0.
  info->sceneName = savedScene;
}

}  // namespace
