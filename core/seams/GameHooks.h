#pragma once
// Start-up pieces that belong to higher folders, registered by those folders
// when their library loads.
#include <functional>
#include <memory>

#include "core/seams/IGameSystem.h"

struct GameHooks {
  // Makes the map manager (start-up step 8).
  static inline std::function<std::unique_ptr<IGameSystem>()> createMapManager;
  // Brings the network library up and down (step 9 and shut-down).
  static inline std::function<bool()> initializeNetworkLibrary;
  static inline std::function<void()> deinitializeNetworkLibrary;
};
