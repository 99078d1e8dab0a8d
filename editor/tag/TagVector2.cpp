/*
 * Stores x before y and reads in the same order; changing one side alone would swap the
 * coordinates.
 */
#include "editor/tag/TagVector2.h"

#include "editor/tag/TagStream.h"

void TagVector2::Write(TagStream& stream) const {
  stream.WriteFloat(value.x);
  stream.WriteFloat(value.y);
}

void TagVector2::Read(TagStream& stream) {
  value.x = stream.ReadFloat();
  value.y = stream.ReadFloat();
}
