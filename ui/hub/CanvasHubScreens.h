#pragma once
// Puts the canvas hub of its object behind the level's screen interface:
// hub calls go to the CanvasController beside it, every other call to the
// screens that were registered before it (the HUD, the main menu, the scene
// transition). Registers itself when created, restores the others when
// destroyed.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "levels/seams/ILevelScreens.h"

class CanvasController;
class GameControllerCanvas;
class RunStageCanvas;
class VehicleStageCanvas;

class CanvasHubScreens : public engine::Component, public ILevelScreens {
 public:
  void Awake() override;
  void OnDestroy() override;

  void PreInitialize() override;
  void Initialize() override;
  void ShowBeforeGameCanvas() override;
  void SetBeforeGameGroupHided(bool hided) override;
  bool BeforeGameGroupHided() const override;
  void OnEnterInGameStage() override;
  void ActivateRunStageCanvas(bool active) override;
  void ActivateCanvasObject(bool active) override;
  void SetRunControlsBeforeRun() override;
  void SetRunControlsDirection() override;
  bool RunLeftAngleHeld() const override;
  bool RunRightAngleHeld() const override;
  // Vehicle stage controls.
  void ActivateVehicleStageCanvas(bool active) override;
  void ResetVehicleControlsForEntry() override;
  void ActivateVehicleDismountGroup() override;
  void ActivateJumpStageCanvas(bool active) override;
  void SetJumpControlsStart() override;
  void ActivateLadderStageCanvas(bool active) override;
  void SetLadderControlsClimb() override;
  void PollLadderControls() override;

  // HUD: the hub's own HUD when it has one.
  void UpdateStats() override;
  void SetHealthBar(float fill) override;
  void UpdateMoneyText() override;
  void ShowGameplayEndScreen() override;
  // Asked by the game (scene stopping, a level loading): a close always closes.
  void ActivatePauseMenu(bool active, bool animated) override;
  void ShowRestartButton(bool show) override;
  void ActivateLevelsMenu(bool active) override { rest()->ActivateLevelsMenu(active); }
  void ActivateSceneTransition(bool cover, std::function<void()> done) override {
    rest()->ActivateSceneTransition(cover, std::move(done));
  }

  static void Describe(engine::Fields<CanvasHubScreens>) {}

 private:
  CanvasController* hub() const;
  RunStageCanvas* runCanvas() const;
  VehicleStageCanvas* vehicleCanvas() const;
  GameControllerCanvas* hud() const;
  ILevelScreens* rest() const { return previous_ ? previous_ : &LevelScreensStandIn::Shared(); }
  ILevelScreens* previous_ = nullptr;
  bool registered_ = false;
};
