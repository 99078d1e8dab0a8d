#pragma once
// The menu side of the level's screen interface: the scene fader and the
// level menu. Registered before the canvas hub (which forwards to it what is
// not its own); everything else goes on to the screens registered before it.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "levels/seams/ILevelScreens.h"

class MenuScreens : public engine::Component, public ILevelScreens {
 public:
  void Awake() override;
  void OnDestroy() override;

  void ActivateLevelsMenu(bool active) override;
  // Without a fader (a run started in a level) the fade finishes at once.
  void ActivateSceneTransition(bool cover, std::function<void()> done) override;

  void PreInitialize() override { rest()->PreInitialize(); }
  void Initialize() override { rest()->Initialize(); }
  void ShowBeforeGameCanvas() override { rest()->ShowBeforeGameCanvas(); }
  void SetBeforeGameGroupHided(bool hided) override { rest()->SetBeforeGameGroupHided(hided); }
  // Queries are answered by the earlier screens as well; no copy of their state is kept here.
  bool BeforeGameGroupHided() const override { return rest()->BeforeGameGroupHided(); }
  void OnEnterInGameStage() override { rest()->OnEnterInGameStage(); }
  void ActivateRunStageCanvas(bool active) override { rest()->ActivateRunStageCanvas(active); }
  void ActivateCanvasObject(bool active) override { rest()->ActivateCanvasObject(active); }
  void SetRunControlsBeforeRun() override { rest()->SetRunControlsBeforeRun(); }
  void SetRunControlsDirection() override { rest()->SetRunControlsDirection(); }
  bool RunLeftAngleHeld() const override { return rest()->RunLeftAngleHeld(); }
  bool RunRightAngleHeld() const override { return rest()->RunRightAngleHeld(); }
  void ActivateVehicleStageCanvas(bool active) override { rest()->ActivateVehicleStageCanvas(active); }
  void ResetVehicleControlsForEntry() override { rest()->ResetVehicleControlsForEntry(); }
  void ActivateVehicleDismountGroup() override { rest()->ActivateVehicleDismountGroup(); }
  void ActivateJumpStageCanvas(bool active) override { rest()->ActivateJumpStageCanvas(active); }
  void SetJumpControlsStart() override { rest()->SetJumpControlsStart(); }
  void ActivateLadderStageCanvas(bool active) override { rest()->ActivateLadderStageCanvas(active); }
  void SetLadderControlsClimb() override { rest()->SetLadderControlsClimb(); }
  void PollLadderControls() override { rest()->PollLadderControls(); }
  void UpdateStats() override { rest()->UpdateStats(); }
  void SetHealthBar(float fill) override { rest()->SetHealthBar(fill); }
  void UpdateMoneyText() override { rest()->UpdateMoneyText(); }
  void ShowGameplayEndScreen() override { rest()->ShowGameplayEndScreen(); }
  void ActivatePauseMenu(bool active, bool animated) override { rest()->ActivatePauseMenu(active, animated); }
  void ShowRestartButton(bool show) override { rest()->ShowRestartButton(show); }

  static void Describe(engine::Fields<MenuScreens>) {}

 private:
  // Chosen anew on each call and never null, so the forwarders need no check. It is const so that
  // the const queries can use it too.
  ILevelScreens* rest() const { return previous_ ? previous_ : &LevelScreensStandIn::Shared(); }
  ILevelScreens* previous_ = nullptr;
  // Pairs Awake with OnDestroy: a second Awake would otherwise record this object as its own
  // predecessor, and rest() would call itself without end.
  bool registered_ = false;
  bool warnedNoFader_ = false;
};
