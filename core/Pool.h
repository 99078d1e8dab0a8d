#pragma once
// Object pool asset. Placeholder until the pool work lands: start-up already calls Init.
#include "engine/Asset.h"

class Pool : public engine::Asset {
 public:
  void Init() {}
};
