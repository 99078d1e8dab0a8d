/*
 * Moves the value through the stream as one raw byte.
 */
#include "editor/tag/TagByte.h"

#include "editor/tag/TagStream.h"

void TagByte::Write(TagStream& stream) const { stream.WriteByte(value); }

void TagByte::Read(TagStream& stream) { value = stream.ReadByte(); }
