#pragma once
#include "engine/Asset.h"

// Data-asset base of the asset singletons.
class InternalAsset : public engine::Asset {
 public:
  virtual void Init() = 0;
};
