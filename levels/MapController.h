#pragma once
// Collects the level scene's stages, enemies and flags when the level starts.
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "levels/game/MapConfigurationData.h"

class MapController : public engine::Component {
 public:
  static inline MapController* instance = nullptr;

  MapConfigurationData initMapConfigurationData;

  // Fills the lists in the scene's own find order.
  void Initialize();
  void OnDestroy() override;

  static void Describe(engine::Fields<MapController> f) {
    f("initMapConfigurationData", &MapController::initMapConfigurationData);
  }
};
