#pragma once
// What the running level needs of its screens: the canvas hub, the HUD, the
// main-menu canvas and the scene transition. The UI registers its
// implementation; until it does, the stand-in below remembers the calls,
// draws nothing and finishes transitions at once.
#include <functional>
#include <string>
#include <vector>

class ILevelScreens {
 public:
  virtual ~ILevelScreens() = default;

  // Canvas hub.
  virtual void PreInitialize() = 0;
  virtual void Initialize() = 0;
  virtual void ShowBeforeGameCanvas() = 0;
  // False: the next start input hides the before-game panel and starts gameplay.
  virtual void SetBeforeGameGroupHided(bool hided) = 0;
  virtual bool BeforeGameGroupHided() const = 0;
  virtual void OnEnterInGameStage() = 0;
  virtual void ActivateRunStageCanvas(bool active) = 0;
  // Shows or hides the hub's own object.
  virtual void ActivateCanvasObject(bool active) = 0;

  // Run stage controls: the start button reset and shown before the run,
  // the steering buttons once the runner is in the jump zone.
  virtual void SetRunControlsBeforeRun() = 0;
  virtual void SetRunControlsDirection() = 0;
  virtual bool RunLeftAngleHeld() const = 0;
  virtual bool RunRightAngleHeld() const = 0;

  // Vehicle stage controls: shown or hidden as a whole; reset at every entry
  // (both buttons uncharged, gas shown, dismount hidden); the dismount group
  // replaces the gas group once the gas is given.
  virtual void ActivateVehicleStageCanvas(bool active) = 0;
  virtual void ResetVehicleControlsForEntry() = 0;
  virtual void ActivateVehicleDismountGroup() = 0;

  // Jump stage controls: the canvas, and the start button reset with its
  // group shown.
  virtual void ActivateJumpStageCanvas(bool active) = 0;
  virtual void SetJumpControlsStart() = 0;

  // Ladder stage controls: the canvas, the climb group shown with the jump
  // button reset, and the per-frame poll that hands the climb input on.
  virtual void ActivateLadderStageCanvas(bool active) = 0;
  virtual void SetLadderControlsClimb() = 0;
  virtual void PollLadderControls() = 0;

  // HUD.
  virtual void UpdateStats() = 0;
  virtual void SetHealthBar(float fill) = 0;
  virtual void UpdateMoneyText() = 0;
  virtual void ShowGameplayEndScreen() = 0;
  virtual void ActivatePauseMenu(bool active, bool animated) = 0;
  virtual void ShowRestartButton(bool show) = 0;

  // Main menu.
  virtual void ActivateLevelsMenu(bool active) = 0;

  // Scene transition: covers the screen (true) or uncovers it (false);
  // `done` (may be empty) runs when it has finished.
  virtual void ActivateSceneTransition(bool cover, std::function<void()> done) = 0;

  // Written by the win bookkeeping, read by the end screen.
  static inline bool isNewRecordOnWin = false;
  static inline float lastLevelFinishTime = 0;

  // Never null.
  static ILevelScreens* current();
  static void Register(ILevelScreens* screens);
  static void Unregister(ILevelScreens* screens);
};

class LevelScreensStandIn : public ILevelScreens {
 public:
  void PreInitialize() override { Note("PreInitialize"); }
  void Initialize() override { Note("Initialize"); }
  void ShowBeforeGameCanvas() override { Note("ShowBeforeGameCanvas"); }
  void SetBeforeGameGroupHided(bool hided) override {
    beforeGameGroupHided = hided;
    Note(hided ? "SetBeforeGameGroupHided(true)" : "SetBeforeGameGroupHided(false)");
  }
  bool BeforeGameGroupHided() const override { return beforeGameGroupHided; }
  void OnEnterInGameStage() override { Note("OnEnterInGameStage"); }
  void ActivateRunStageCanvas(bool active) override {
    Note(active ? "ActivateRunStageCanvas(true)" : "ActivateRunStageCanvas(false)");
  }
  void ActivateCanvasObject(bool active) override {
    canvasObjectActive = active;
    Note(active ? "ActivateCanvasObject(true)" : "ActivateCanvasObject(false)");
  }
  void SetRunControlsBeforeRun() override { Note("SetRunControlsBeforeRun"); }
  void SetRunControlsDirection() override { Note("SetRunControlsDirection"); }
  bool RunLeftAngleHeld() const override { return leftAngleHeld; }
  bool RunRightAngleHeld() const override { return rightAngleHeld; }
  // Vehicle stage controls.
  void ActivateVehicleStageCanvas(bool active) override {
    Note(active ? "ActivateVehicleStageCanvas(true)" : "ActivateVehicleStageCanvas(false)");
  }
  void ResetVehicleControlsForEntry() override { Note("ResetVehicleControlsForEntry"); }
  void ActivateVehicleDismountGroup() override { Note("ActivateVehicleDismountGroup"); }
  void ActivateJumpStageCanvas(bool active) override {
    Note(active ? "ActivateJumpStageCanvas(true)" : "ActivateJumpStageCanvas(false)");
  }
  void SetJumpControlsStart() override { Note("SetJumpControlsStart"); }
  void ActivateLadderStageCanvas(bool active) override {
    Note(active ? "ActivateLadderStageCanvas(true)" : "ActivateLadderStageCanvas(false)");
  }
  void SetLadderControlsClimb() override { Note("SetLadderControlsClimb"); }
  // Counted, not listed: it comes every frame.
  void PollLadderControls() override { ++ladderPolls; }
  void UpdateStats() override { Note("UpdateStats"); }
  void SetHealthBar(float fill) override {
    healthBar = fill;
    Note("SetHealthBar");
  }
  void UpdateMoneyText() override { Note("UpdateMoneyText"); }
  // After a win the end screen's review step runs (see ILevelServices).
  void ShowGameplayEndScreen() override;
  void ActivatePauseMenu(bool active, bool) override {
    Note(active ? "ActivatePauseMenu(true)" : "ActivatePauseMenu(false)");
  }
  void ShowRestartButton(bool show) override { Note(show ? "ShowRestartButton(true)" : "ShowRestartButton(false)"); }
  void ActivateLevelsMenu(bool active) override {
    Note(active ? "ActivateLevelsMenu(true)" : "ActivateLevelsMenu(false)");
  }
  // An uncovering that ends gives the ads a chance, as the real transition does.
  void ActivateSceneTransition(bool cover, std::function<void()> done) override;

  // How many times `call` was made.
  int Count(const std::string& call) const;
  void Clear() { calls.clear(); }

  std::vector<std::string> calls;
  bool beforeGameGroupHided = false;
  bool canvasObjectActive = false;
  bool leftAngleHeld = false, rightAngleHeld = false;
  float healthBar = 0;
  int ladderPolls = 0;

  // The one used while no screens are registered.
  static LevelScreensStandIn& Shared();

 private:
  void Note(std::string call) {
    if (calls.size() < kMaxCalls) calls.push_back(std::move(call));
  }
  static constexpr size_t kMaxCalls = 4096;
};
