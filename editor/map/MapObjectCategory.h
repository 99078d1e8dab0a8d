#pragma once
// Blocks are dragged out over grid cells; entities are placed one at a time.
#include <cstdint>

enum class MapObjectCategory : int32_t {
  None = 0,
  Block = 1,
  Entity = 2,
};
