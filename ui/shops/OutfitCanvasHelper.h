#pragma once
// Authoring: gives item cards the ad group, price and worn mark of a sample card.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class OutfitItemButton;

class OutfitCanvasHelper : public engine::Component {
 public:
  std::vector<engine::Ref<OutfitItemButton>> allTargets;
  engine::Ref<OutfitItemButton> sampleButton;
  engine::Ref<engine::Object> adsPurchaseGroupSample;

  void ApplyAdsPurchaseGroup(OutfitItemButton* sample, const std::vector<OutfitItemButton*>& targets);

  static void Describe(engine::Fields<OutfitCanvasHelper> f) {
    f("allTargets", &OutfitCanvasHelper::allTargets)("sampleButton", &OutfitCanvasHelper::sampleButton)(
        "adsPurchaseGroupSample", &OutfitCanvasHelper::adsPurchaseGroupSample);
  }
};
