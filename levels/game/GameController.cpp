/*
 * Takes a level through before_gameplay, gameplay and after_gameplay. InitGameController publishes
 * the shared instance and fills the hooks through which character code reaches it; StartGame then
 * builds the map and the level, and StartGameplay opens play. EndGameplay accepts one result and
 * books a win into the level record and the wallet. InGameRestart spends lives until a full reload
 * is due. The ways out share one path: clean up first, then load the scene behind a transition.
 */
#include "levels/game/GameController.h"

#include "character/control/StageLaunchHooks.h"
#include "character/roles/RoleHooks.h"
#include "character/weapons/WeaponHooks.h"
#include "core/camera/CameraFollow.h"
#include "core/routines/CoroutineManager.h"
#include "core/effects/EffectsManager.h"
#include "core/events/EventManager.h"
#include "core/app/Game.h"
#include "core/save/GameData_v2.h"
#include "core/save/LevelManager.h"
#include "core/util/Log.h"
#include "core/assets/MAssets.h"
#include "core/camera/SlowmotionManager.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"
#include "levels/game/Economy.h"
#include "levels/game/GameData.h"
#include "levels/game/ILevelAnalytics.h"
#include "character/seams/ILevelPlayer.h"
#include "levels/seams/ILevelScreens.h"
#include "levels/LevelController.h"
#include "levels/equipment/HookController.h"
#include "levels/MapController.h"
#include "levels/SStageHandler.h"
#include "levels/events/GameStartEvent.h"
#include "levels/events/OnJumpStagePassEvent.h"
#include "levels/events/OnLadderStagePassEvent.h"
#include "levels/events/OnInGameRestartEvent.h"

TUMBLER_COMPONENT(GameController);

namespace {
const bool g_resetHook = [] {
  // Clears the static pointer on a world reset, so it can't outlive the controller it names.
  engine::World::OnReset([] { GameController::instance = nullptr; });
  return true;
}();

const char* LevelTypeName(LevelType t) {
  switch (t) {
    case LevelType::none: return "none";
    case LevelType::tutorial: return "tutorial";
    case LevelType::parkour: return "parkour";
    case LevelType::killer: return "killer";
    case LevelType::custom: return "custom";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new type lacks a name.
  return "none";
}

}  // namespace

void GameController::AllowAndStopSlowmotion(bool endShootMode) {
  SlowmotionManager* slow = SlowmotionManager::InstanceIfExist();
  // The permission has to be set before StopSlowmotion is called below. InstanceIfExist avoids
  // creating a manager just to stop it.
  if (slow) slow->canStopSlowmotion = true;
  if (endShootMode) {
    if (ILevelPlayer* p = ILevelPlayer::instance(); p && p->IsInShootMode()) p->EndShootMode();
  }
  if (slow) slow->StopSlowmotion();
}

SO_LevelInfo* GameController::levelInfo() const {
  engine::World* w = engine::World::current();
  MAssets* assets = MAssets::inst();
  if (!w || !assets) return nullptr;
  // Looked up by scene name on each call, so the answer follows scene loads with nothing to
  // refresh.
  return assets->GetLevelInfoBySceneName(w->activeScene().name);
}

SO_WorldInfo* GameController::worldInfo() const {
  SO_LevelInfo* info = levelInfo();
  MAssets* assets = MAssets::inst();
  if (!info || !assets) return nullptr;
  return assets->GetWorldInfo(info->worldType);
}

// The stickman's launches reach the running level through these.
void GameController::ConnectStageLaunchHooks() {
  // These hooks look up the controller when called instead of capturing one, so they stay valid
  // after a scene change and do nothing while no controller exists.
  StageLaunchHooks::setAbleToRestart = [](bool able) {
    if (GameController* g = GameController::instance) g->isAbleToRestart = able;
  };
  StageLaunchHooks::raiseJumpStagePass = [](float jumpAngle) {
    OnJumpStagePassEvent e;
    e.jumpAngle = jumpAngle;
    EventManager::instance()->TriggerEvent(e);
  };
  StageLaunchHooks::raiseLadderStagePass = [] { EventManager::instance()->TriggerEvent(OnLadderStagePassEvent{}); };
}

// The roles reach the running level and its HUD through these.
void GameController::ConnectRoleHooks() {
  RoleHooks::isGameplay = [] {
    GameController* g = GameController::instance;
    return g && g->gameState == GameState::gameplay;
  };
  RoleHooks::enemyHealthModifier = [] {
    GameController* g = GameController::instance;
    SO_LevelInfo* info = g ? g->levelInfo() : nullptr;
    // Without a controller or a level record the modifier is 1.
    return info ? info->modificators.enemyStickmanHealthMod : 1.0f;
  };
  RoleHooks::setHudHealth = [](float fill) { ILevelScreens::current()->SetHealthBar(fill); };
  WeaponHooks::currentWeaponName = [] { return GameData::PPGetCurrentWeaponName(); };
  RoleHooks::dropPlayerParts = [](engine::Object* o) {
    if (!o) return;
    // Removes just these components from the object and its children; the object itself stays.
    for (SStageHandler* h : o->GetComponentsInChildren<SStageHandler>(true)) engine::Object::Destroy(h);
    for (HookController* h : o->GetComponentsInChildren<HookController>(true)) engine::Object::Destroy(h);
  };
}

void GameController::InitGameController() {
  instance = this;
  ConnectStageLaunchHooks();
  ConnectRoleHooks();
  isInitialized = true;
  // Starts the delay that CanTriggerMapStages measures.
  lastRestartRealTime = engine::Time::realtimeSinceStartup();
  LevelController::instance = levelController.get();
  MapController::instance = mapController.get();
  SO_LevelInfo* info = levelInfo();
  // The hooks and instances above are set even without a level record. The lives then keep their
  // default of 0, so the first one spent already reloads the level.
  if (!info) {
    Log::Error("No level info found");
    return;
  }
  maxLifes = lifes = info->maxLifes;
}

void GameController::StartGame() {
  gameState = GameState::before_gameplay;
  GameData::SetDefaultStoredValues();
  ILevelScreens* screens = ILevelScreens::current();
  screens->ActivateSceneTransition(false, nullptr);
  // The map goes first because the level is initialised from the map's configuration data. A
  // missing controller is logged and the start carries on.
  if (mapController) {
    mapController->Initialize();
  } else {
    Log::Error("GameController: no map controller");
  }
  if (levelController && mapController) {
    levelController->Initialize(mapController->initMapConfigurationData, levelInfo());
  } else {
    Log::Error("GameController: no level controller");
  }
  screens->SetBeforeGameGroupHided(false);
  // Finish times count from here, not from StartGameplay: building the map is left out, waiting
  // before the run is included. Real time also keeps slow motion from changing the result.
  gameStartRealtime = engine::Time::realtimeSinceStartup();
  EventManager::instance()->TriggerEvent(GameStartEvent{});
}

void GameController::StartGameplay() {
  gameState = GameState::gameplay;
  if (CameraFollow::hasInstanceSafe() && levelController)
    CameraFollow::inst()->OnStartRunning(levelController->cameraTempFollows);
  Log::Info("StartGamePlay");
}

bool GameController::EndGameplay(GameResult result) {
  // Only the first result counts, so a second call can't pay the reward or report the level twice.
  if (gameState == GameState::after_gameplay) return false;
  gameState = GameState::after_gameplay;
  gameResult = result;
  SO_LevelInfo* info = GameData::GetCurrentLevelInfo();
  if (!info) {
    // A scene played without a level record: nothing to book.
    Log::Error("EndGameplay: no level info, result not recorded");
    return true;
  }
  if (result == GameResult::win) {
    SO_LevelInfo* next = GameData::GetNextLevelInfo(info);
    {
      LevelData& data = LevelManager::GetData(info->levelID());
      // A level played while its record still reads locked (started straight
      // into the scene) counts this as its first win, not as an unlock.
      if (data.state() == LevelState::Locked) data.Unlock();
      // Must come before the reward is worked out below, which depends on the number of wins: with
      // none counted it would be 0.
      data.AddWin();
      const float t = engine::Time::realtimeSinceStartup() - gameStartRealtime;
      // A negative bestTime means no time is stored yet. With 42 seconds stored, 41 is a record
      // and another 42 is not.
      const bool isRecord = data.bestTime < 0 || t < data.bestTime;
      if (isRecord) data.bestTime = t;
      ILevelScreens::isNewRecordOnWin = isRecord;
      ILevelScreens::lastLevelFinishTime = t;
    }
    // Looked up after the level's own record is done with: a new record may move the others.
    if (info->levelType == LevelType::tutorial && next) {
      LevelData& nextData = LevelManager::GetData(next->levelID());
      if (nextData.state() == LevelState::Locked) nextData.Unlock();
    }
    Economy* economy = Economy::instance();
    economy->set_money(economy->money() + GameData::GetLevelReward(levelInfo()));
    ILevelScreens::current()->UpdateMoneyText();
    GameData_v2::InGameSave();
  }
  // Losses are reported too: 1 stands for a win, 0 for any other result.
  ILevelAnalytics::ReportLevelEnd(info->sceneName, result == GameResult::win ? 1 : 0, LevelTypeName(info->levelType));
  return true;
}

void GameController::Update() {}

bool GameController::InGameRestart() {
  if (gameState == GameState::after_gameplay) return false;
  // A refused restart still returns true and leaves state and lives untouched.
  if (!isAbleToRestart) return true;
  gameState = GameState::before_gameplay;
  StageController* initial = nullptr;
  StageController* current = nullptr;
  if (levelController) {
    // Both stages are noted before ReturnToStartStage runs, so the event can name the stage the
    // player was in when the life was lost.
    initial = levelController->initializationStage.stageController.get();
    current = levelController->currentStage.stageController.get();
  }
  // Restarting while the first stage is still active costs no life; the whole scene is reloaded
  // instead.
  if (current && current == initial && current->stageState == StageState::active) {
    RestartLevel();
    return true;
  }
  OnInGameRestartEvent e;
  e.initialStageController = initial;
  e.lastStageController = current;
  // With maxLifes 3 the count goes 2, 1, 0, each returning the player to the start stage; the
  // fourth loss makes it -1 and reloads the level.
  lifes -= 1;
  if (lifes < 0) {
    RestartLevel();
  } else {
    ILevelScreens::current()->UpdateStats();
    if (levelController) levelController->ReturnToStartStage();
    if (CameraFollow::hasInstanceSafe()) CameraFollow::inst()->StopTempFollow();
    EventManager::instance()->TriggerEvent(e);
  }
  // RestartLevel cleans up without ending shoot mode, so this call is what ends it on the
  // out-of-lives path.
  AllowAndStopSlowmotion(true);
  return true;
}

void GameController::CleanUpBeforeLeaving(bool endShootMode) {
  AllowAndStopSlowmotion(endShootMode);
  if (CoroutineManager* host = CoroutineManager::InstanceIfExist()) host->Stop();
  if (EffectsManager* fx = EffectsManager::InstanceIfExist()) fx->OnRestart();
}

void GameController::LoadBehindTransition(std::string sceneName, bool reload) {
  // The name is captured by copy because the callback may run after this call has returned. It is
  // ignored when reload is true, which is why RestartLevel passes an empty one.
  ILevelScreens::current()->ActivateSceneTransition(true, [sceneName, reload] {
    if (reload) {
      Game::ReloadScene();
    } else {
      Game::LoadScene(sceneName);
    }
  });
}

void GameController::GotoMenu() {
  CleanUpBeforeLeaving(true);
  LoadBehindTransition("main_menu", false);
}

void GameController::RestartLevel() {
  CleanUpBeforeLeaving(false);
  LoadBehindTransition("", true);
}

void GameController::NextLevel() {
  SO_LevelInfo* info = levelInfo();
  // Only tutorial levels lead straight on. These checks come before the clean-up, so a refused
  // call leaves the running level undisturbed.
  if (!info || info->levelType != LevelType::tutorial) return;
  SO_LevelInfo* next = GameData::GetNextLevelInfo(info);
  if (!next) return;
  CleanUpBeforeLeaving(false);
  LoadBehindTransition(next->sceneName, false);
}

bool GameController::CanTriggerMapStages() const {
  // The comparison is strict: after a start at 10.0 seconds, triggers are still ignored at 10.5
  // and count just after it.
  return engine::Time::realtimeSinceStartup() > lastRestartRealTime + MapStagesTriggerDelay;
}

void GameController::OnDestroy() {
  // A newer controller may have registered itself before this one is destroyed; its pointer must
  // survive.
  if (instance == this) instance = nullptr;
}
