#pragma once
// Kinds of placeable map objects; stored in map files as their numbers.
#include <cstdint>

enum class MapObjectType : int32_t {
  None = 0,
  Ground_0 = 1,
  Stick = 2,
  Cannon = 3,
  Flag = 4,
  Box = 5,
};

// "Ground_0", ...; null for a number outside the enumeration.
const char* MapObjectTypeName(MapObjectType type);
