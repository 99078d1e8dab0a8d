#pragma once
// Controls of the vehicle stage: the gas button, then the dismount button.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"

class VehicleStageCanvas : public engine::Component {
 public:
  static inline VehicleStageCanvas* instance = nullptr;
  engine::Ref<engine::Object> gasGroup;
  engine::Ref<engine::Object> dismountGroup;

  void ActivateGasGroup();
  void ActivateDismountGroup();
  // What every vehicle stage entry needs: both buttons uncharged, the gas
  // group shown and the dismount group hidden. Bound to the stage's enter
  // actions by the scene.
  void ResetForStageEntry();
  void OnDestroy() override;

  static void Describe(engine::Fields<VehicleStageCanvas> f) {
    f("gasGroup", &VehicleStageCanvas::gasGroup)("dismountGroup", &VehicleStageCanvas::dismountGroup);
  }
};
