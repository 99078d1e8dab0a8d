#pragma once
// The hub of the level screens. It holds every screen of a level, publishes
// each as the singleton of its type and decides which is visible: the
// before-game panel, the control canvas of the current stage, the in-game
// canvas, the shops, the HUD. Stages, the weapon controller, the shops and
// the start buttons call it; it polls nothing itself.
//
// The control canvases, the in-game canvas, the before-game panel and the
// HUD are typed references. The shops are built elsewhere: plain object
// references here, their operations come through `links`. A reference or
// link that is not set is skipped, and PreInitialize logs each missing
// reference by name.
#include <functional>

#include "character/seams/IShootModeCanvas.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/tween/Tween.h"
#include "ui/controls/JumpStageCanvas.h"
#include "ui/controls/LadderStageCanvas.h"
#include "ui/controls/RunStageCanvas.h"
#include "ui/controls/ShootModeCanvas.h"
#include "ui/controls/VehicleStageCanvas.h"
#include "ui/controls/InGameCanvas.h"
#include "ui/panel/BeforeGameCanvas.h"
#include "ui/hud/GameControllerCanvas.h"

class CanvasController : public engine::Component {
 public:
  // Operations of the screens the hub does not own.
  struct Links {
    std::function<void()> SpecialEquipmentMenu_SetInstance;
    std::function<void()> SpecialEquipmentMenu_LoadData;
    std::function<void()> SpecialEquipmentMenu_SaveData;
    std::function<void(bool)> SpecialEquipmentMenu_Show;
    std::function<void(bool)> WeaponMenu_Show;
    std::function<void(bool)> OutfitCanvasManager_Show;
    std::function<void(bool)> StuntUI_v2_Show;
  };

  static inline CanvasController* instance = nullptr;
  engine::Ref<RunStageCanvas> runStageCanvas;
  engine::Ref<JumpStageCanvas> jumpStageCanvas;
  engine::Ref<LadderStageCanvas> ladderStageCanvas;
  engine::Ref<VehicleStageCanvas> vehicleStageCanvas;
  engine::Ref<ShootModeCanvas> shootModeCanvas;
  engine::Ref<InGameCanvas> inGameCanvas;
  engine::Ref<BeforeGameCanvas> beforeGameCanvas;
  engine::Ref<engine::Object> outfitCanvasManager;
  engine::Ref<engine::Object> weaponMenu;
  engine::Ref<engine::Object> specialEquipmentMenu;
  engine::Ref<GameControllerCanvas> gameControllerCanvas;
  engine::Ref<engine::Object> leftPanel;
  engine::Ref<engine::Object> stuntUI;
  bool beforeGameGroupHided = false;

  static inline Links links;

  static constexpr float FadeDuration = 0.3f;
  // Scaled seconds after a shop closes before the stage's controls return.
  static constexpr float StageControlsReturnDelay = 0.4f;
  static constexpr float StageControlsReturnFade = 0.15f;

  bool currentStageControllIsActive() const { return currentStageControllIsActive_; }

  void PreInitialize();
  void Initialize();
  void ShowBeforeGameCanvas();
  void OnEnterInGameStage();
  void HideAllStageCanvas();
  void HideBeforeGameGroup();

  void ActivateRunStageCanvas(bool activate);
  void ActivateJumpStageCanvas(bool activate);
  void ActivateLadderStageCanvas(bool activate);
  void ActivateVehicleStageCanvas(bool activate);
  void ActivateShootModeCanvas(bool activate);
  void ActivateInGameCanvas(bool activate);
  void ActivateCurrentStageControlls(bool activate);

  void ActivateWeaponMenu(bool activate);
  void ActivateOutfitMenu(bool activate);
  void ActivateSpecialEquipmentMenu(bool activate);
  void ActivateStuntsMenu(bool activate);
  void ActivateStuntsCanvas(bool activate);
  // A shop opening (false) or closing (true): the before-game panel and the
  // HUD fade, the stage's controls follow.
  void ShowLevelScreensUnderShop(bool show);

  // The before-game panel's hide, for the in-game canvas.
  void BeforeGameCanvasOnHide();

  void Update() override;
  void OnDestroy() override;

  static void Describe(engine::Fields<CanvasController> f);

 private:
  // The shoot-mode controls as the player's weapon controller sees them.
  struct ShootModeLink : IShootModeCanvas {
    CanvasController* hub = nullptr;
    void Activate(bool activate) override { hub->ActivateShootModeCanvas(activate); }
    void DoUpdate() override {
      if (ShootModeCanvas* c = hub->shootModeCanvas.get()) c->DoUpdate();
    }
    void SetAmmoCount(int ammo, int leftAmmo, bool ownedByPlayer) override {
      if (ShootModeCanvas* c = hub->shootModeCanvas.get()) c->SetAmmoCount(ammo, leftAmmo, ownedByPlayer);
    }
    void SetReloading(bool reloading) override {
      if (ShootModeCanvas* c = hub->shootModeCanvas.get()) c->SetReloading(reloading);
    }
  };
  ShootModeLink shootModeLink_;
  void ActivateStageCanvas(engine::Component* canvas, bool activate);
  // The control canvas of the current stage; null before any stage or for
  // a stage without one.
  engine::Object* CurrentStageCanvas() const;
  void UpdateSpecialEquipmentIcon();
  static void Call(const std::function<void()>& fn) {
    if (fn) fn();
  }
  static void Call(const std::function<void(bool)>& fn, bool v) {
    if (fn) fn(v);
  }

  bool currentStageControllIsActive_ = false;
  engine::TweenPtr stageControlsReturn_;
};
