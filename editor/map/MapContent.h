#pragma once
// A map's body: the root container of its object records. Null only when a
// stored body could not be read.
#include <memory>

#include "editor/tag/TagContainer.h"

class MapContent {
 public:
  std::shared_ptr<TagContainer> data = std::make_shared<TagContainer>();
};
