#pragma once
// Keys of a map's tag records. Stored as the container keys of map files, so
// the numbers never change.
#include <cstdint>

enum class Tag : uint16_t {
  None = 0,
  Type = 1,
  ObjectRef = 2,
  Position = 3,
  Rotation = 4,
  Name = 5,  // reserved
  ObjectsList = 6,
  SpriteSize = 7,
};
