#pragma once
// The look of one world: camera background and parallax colouring.
#include <vector>

#include "core/assets/ITypeKey.h"
#include "core/assets/WorldType.h"
#include "engine/Asset.h"
#include "engine/Math.h"
#include "engine/Reflect.h"
#include "engine/render/Sprite.h"

class SO_WorldInfo : public engine::Asset, public ITypeKey<WorldType> {
 public:
  WorldType worldType = WorldType::Default;
  engine::Color cameraBackgroundColor{0, 0, 0, 1};
  // Colour keys spread evenly from the nearest parallax layer to the farthest.
  std::vector<engine::Color> parallaxItemsGradient;
  std::vector<engine::Sprite*> parallaxItemsSprites;

  WorldType GetKey() const override { return worldType; }

  static void Describe(engine::Fields<SO_WorldInfo> f) {
    f("worldType", &SO_WorldInfo::worldType)("cameraBackgroundColor", &SO_WorldInfo::cameraBackgroundColor)(
        "parallaxItemsGradient", &SO_WorldInfo::parallaxItemsGradient)(
        "parallaxItemsSprites", &SO_WorldInfo::parallaxItemsSprites);
  }
};
