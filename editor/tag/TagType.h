#pragma once
// The one-byte kind that prefixes every value in a tag blob. The numbers are
// part of the stored map format and never change.
#include <cstdint>

enum class TagType : uint8_t {
  None = 0,
  End = 1,
  Container = 2,
  List = 3,
  ByteArray = 4,
  Byte = 5,
  UShort = 6,
  Int = 7,
  Long = 8,
  Float = 9,
  String = 10,
  ObjectRef = 11,
  Vector2 = 12,
};

// "Int", "Float", ...; "13" for a byte outside the table.
const char* TagTypeName(TagType type);
