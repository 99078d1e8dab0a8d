#pragma once
// A second ad manager that does nothing.
#include "core/app/Singleton.h"

class StubAdManager : public Singleton<StubAdManager> {
 public:
  void Init() override {}
  void Shutdown() override {}
};
