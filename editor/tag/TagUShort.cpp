/*
 * Passes the value through the stream's unsigned short calls, symmetrically.
 */
#include "editor/tag/TagUShort.h"

#include "editor/tag/TagStream.h"

void TagUShort::Write(TagStream& stream) const { stream.WriteUShort(value); }

void TagUShort::Read(TagStream& stream) { value = stream.ReadUShort(); }
