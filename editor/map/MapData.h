#pragma once
// A map's header and body together, as a new map is handed out.
#include <memory>

#include "editor/map/MapContent.h"
#include "editor/map/MapInfo.h"

class MapData {
 public:
  std::shared_ptr<MapInfo> info;
  MapContent content;
};
