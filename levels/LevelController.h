#pragma once
// Runs the chain of stages of one level: spawns the player, loads the first
// stage two frames after start, hands each loaded stage its enter and pass
// events (once per load), moves on at hand-overs and goes back to the first
// stage after an in-game restart.
#include <string>
#include <string_view>
#include <vector>

#include "core/camera/CameraFollow.h"
#include "core/assets/SO_LevelInfo.h"
#include "core/assets/SpecialEquipmentUseLimit.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "levels/LevelStage.h"
#include "levels/LevelStageControls.h"
#include "levels/game/MapConfigurationData.h"

class LevelController : public engine::Component {
 public:
  static inline LevelController* instance = nullptr;

  std::vector<LevelStage> stages;
  LevelStage currentStage;
  LevelStage initializationStage;
  engine::Ref<engine::Object> playerTemplate;
  std::vector<SpecialEquipmentUseLimit> specialEquipmentUseLimits;
  std::vector<TempFollowSettings> cameraTempFollows;
  bool firstInitializationPassed = false;
  bool currentStageIsFirst = false;
  MapConfigurationData initMapData;
  float inGameRestartTime = 0;  // scaled seconds

  void Initialize(const MapConfigurationData& data, const SO_LevelInfo* levelInfo);
  void InitializePlayer(const PlayerCustomConfiguration& config);
  void InitializeStage(StageController* stageController);
  void LoadStage(const LevelStage& stage);
  void TriggerStartStageEnter();
  void OnStageEnter(const GameEvent& e);
  void OnStagePass(const GameEvent& e);
  void ReturnToStartStage();
  void RemoveCurrentStageOnPassListener();

  // -1 when the level lists no such device.
  int GetUsesCount(std::string_view equipmentName) const;
  void CountSpecialEquipmentUse(std::string_view equipmentName, int useAmount);

  // The player spawned by InitializePlayer.
  engine::Object* playerObject() const { return player_.get(); }

  void Awake() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<LevelController> f) {
    f("initializationStage", &LevelController::initializationStage)("playerTemplate", &LevelController::playerTemplate)(
        "cameraTempFollows", &LevelController::cameraTempFollows);
  }

 private:
  template <typename E>
  void EnterListener(const E& e) {
    OnStageEnter(e);
  }
  template <typename E>
  void PassListener(const E& e) {
    OnStagePass(e);
  }
  // Drops the pass listener of whatever kind `stage` is.
  void RemovePassListenerOf(const StageController* stage);

  engine::Ref<engine::Object> player_;
  LevelStageControls controls_;
};
