// Lets the start-up chain make the map manager (it lives above core).
#include "core/seams/GameHooks.h"
#include "editor/map/MapManager.h"

namespace {
const bool registered = [] {
  GameHooks::createMapManager = [] { return std::make_unique<MapManager>(); };
  return true;
}();
}  // namespace
