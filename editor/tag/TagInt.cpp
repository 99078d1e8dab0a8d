/*
 * Stores the value as four bytes through the stream.
 */
#include "editor/tag/TagInt.h"

#include "editor/tag/TagStream.h"

void TagInt::Write(TagStream& stream) const { stream.WriteInt32(value); }

void TagInt::Read(TagStream& stream) { value = stream.ReadInt32(); }
