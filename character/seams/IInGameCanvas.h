#pragma once
// What the stickman needs of the in-game canvas: the ungrab button, the
// rotate buttons, the player's blood screen and each stickman's world health
// bar. The canvas registers itself; until it exists the stand-in below keeps
// the state and draws nothing.
#include <map>

class SController;

class IInGameCanvas {
 public:
  virtual ~IInGameCanvas() = default;
  virtual void ShowUngrabButton(bool show) = 0;
  virtual bool IsUngrabButtonActive() const = 0;
  // The rotate buttons report through controller->SetTorqueInput.
  virtual void UpdateTorqueButtons(SController* controller) = 0;
  // Strength 0..1.
  virtual void AddBloodScreen(float strength) = 0;
  // The bar above `owner`: its fill (0..1) and whether it shows.
  virtual void SetWorldHealthBar(const SController* owner, float fill) = 0;
  virtual void ShowWorldHealthBar(const SController* owner, bool show) = 0;
  // The device counters after a deployment.
  virtual void UpdateUsesCount() = 0;
  // The devices report back when they let go (false).
  virtual void ActivateHook(bool activate) = 0;
  virtual void ActivateJetpack(bool activate) = 0;
  // The in-level restart button and the shoot-mode button.
  virtual void ShowRestartButton(bool show) = 0;
  virtual bool IsRestartButtonShown() const = 0;
  virtual void ActivateShootModeButton(bool activate) = 0;

  // Never null.
  static IInGameCanvas* current();
  static void Register(IInGameCanvas* canvas);
  static void Unregister(IInGameCanvas* canvas);
};

class InGameCanvasStandIn : public IInGameCanvas {
 public:
  void ShowUngrabButton(bool show) override {
    if (show && !ungrabButtonActive) ++timesShown;
    ungrabButtonActive = show;
  }
  bool IsUngrabButtonActive() const override { return ungrabButtonActive; }
  void UpdateTorqueButtons(SController*) override {}
  void AddBloodScreen(float strength) override {
    ++bloodScreens;
    lastBloodScreen = strength;
  }
  void SetWorldHealthBar(const SController* owner, float fill) override { worldBarFill[owner] = fill; }
  void ShowWorldHealthBar(const SController* owner, bool show) override { worldBarShown[owner] = show; }
  void UpdateUsesCount() override { ++usesCountUpdates; }
  void ActivateHook(bool activate) override { hookActive = activate; }
  void ActivateJetpack(bool activate) override { jetpackActive = activate; }
  void ShowRestartButton(bool show) override { restartButtonShown = show; }
  bool IsRestartButtonShown() const override { return restartButtonShown; }
  void ActivateShootModeButton(bool activate) override { shootModeButtonActive = activate; }
  bool restartButtonShown = true;
  bool shootModeButtonActive = false;
  int usesCountUpdates = 0;
  bool hookActive = false;
  bool jetpackActive = false;
  bool ungrabButtonActive = false;
  int timesShown = 0;
  int bloodScreens = 0;
  float lastBloodScreen = 0;
  std::map<const SController*, float> worldBarFill;
  std::map<const SController*, bool> worldBarShown;
  // The one used while no canvas is registered.
  static InGameCanvasStandIn& Shared();
};
