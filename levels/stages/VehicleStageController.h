#pragma once
// The vehicle stage: the player starts seated on a vehicle, gives the gas
// once, and passes the stage when the vehicle crosses the end line or when
// an aimed, charged throw takes the player off it.
#include <string>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Transform.h"
#include "levels/stages/StageController.h"

class PVehicle;
class VehicleManager;

class VehicleStageController : public StageController {
 public:
  // The vehicle stage loaded last.
  static inline VehicleStageController* instance = nullptr;
  // Scaled seconds after a dismount before the aim arrow is switched off.
  static constexpr float ArrowHideDelay = 2;

  float minDismountAngle = 0;
  float maxDismountAngle = 90;
  engine::Ref<PVehicle> currentVehicle;
  engine::Ref<VehicleManager> vehicleManager;
  engine::Ref<engine::Object> arrow;
  engine::Ref<engine::Transform> vehicleEndLine;
  engine::Ref<engine::Transform> vehicleSpawnPoint;
  std::string compositionName;
  std::string vehicleName;
  float dismountedAngle = 0;
  bool vehicleControllBlocked = false;

  VehicleStageController() { inputType = StageInputType::vehicle; }

  void OnEnterStage(const GameEvent& e) override;
  void OnVehicleStageEnter(const GameEvent&) { InitializeStage(); }
  void OnPassStage(const GameEvent& e) override;
  void OnResetToInitialStage() override;
  std::type_index GetStageType() const override { return typeid(VehicleStageController); }

  void InitializeStage();
  // The gas button's charge on release; ignored once control is blocked.
  void GasVehicle(float input);
  void UpdateArrowLocation(float progress);
  void VehicleDismount(float progress);
  void BlockVehicleControll();
  // The aim between the two dismount angles at `progress` (0..1).
  engine::Quat DismountRotation(float progress) const;
  // True while the stage takes the player's vehicle input.
  bool AcceptsControl() const { return stageState == StageState::active && !vehicleControllBlocked; }

  void Update() override;
  void LateUpdate() override;
  void OnDestroy() override;
  static void Describe(engine::Fields<VehicleStageController> f);

 private:
  void RaisePass();
  void ShowArrow(bool show);
  engine::RoutineHandle arrowHide_;
};
