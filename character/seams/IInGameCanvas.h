#pragma once
// What the stickman needs of the in-game canvas: the ungrab button and the
// rotate buttons. The canvas registers itself; until it exists the stand-in
// below keeps the button state and draws nothing.
class SController;

class IInGameCanvas {
 public:
  virtual ~IInGameCanvas() = default;
  virtual void ShowUngrabButton(bool show) = 0;
  virtual bool IsUngrabButtonActive() const = 0;
  // The rotate buttons report through controller->SetTorqueInput.
  virtual void UpdateTorqueButtons(SController* controller) = 0;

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
  bool ungrabButtonActive = false;
  int timesShown = 0;
  // The one used while no canvas is registered.
  static InGameCanvasStandIn& Shared();
};
