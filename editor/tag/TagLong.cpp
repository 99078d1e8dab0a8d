/*
 * Stores the value as eight bytes through the stream.
 */
#include "editor/tag/TagLong.h"

#include "editor/tag/TagStream.h"

void TagLong::Write(TagStream& stream) const { stream.WriteLong(value); }

void TagLong::Read(TagStream& stream) { value = stream.ReadLong(); }
