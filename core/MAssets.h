#pragma once
// The asset database. Placeholder until the catalogue work lands: start-up
// already loads it as the first system.
#include "core/SingletonAsset.h"

class MAssets : public SingletonAsset<MAssets> {
 public:
  void Init() override {}
};
