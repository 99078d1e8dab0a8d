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

  void UpdateStats() override { rest()->UpdateStats(); }
  void SetHealthBar(float fill) override { rest()->SetHealthBar(fill); }
  void UpdateMoneyText() override { rest()->UpdateMoneyText(); }
  void ShowGameplayEndScreen() override { rest()->ShowGameplayEndScreen(); }
  void ActivatePauseMenu(bool active, bool animated) override { rest()->ActivatePauseMenu(active, animated); }
  void ShowRestartButton(bool show) override { rest()->ShowRestartButton(show); }
  void ActivateLevelsMenu(bool active) override { rest()->ActivateLevelsMenu(active); }
  void ActivateSceneTransition(bool cover, std::function<void()> done) override {
    rest()->ActivateSceneTransition(cover, std::move(done));
  }

  static void Describe(engine::Fields<CanvasHubScreens>) {}

 private:
  CanvasController* hub() const;
  RunStageCanvas* runCanvas() const;
  VehicleStageCanvas* vehicleCanvas() const;
  ILevelScreens* rest() const { return previous_ ? previous_ : &LevelScreensStandIn::Shared(); }
  ILevelScreens* previous_ = nullptr;
  bool registered_ = false;
};
