/*
 * Leaves length prefix, none marker and decoding to the stream.
 */
#include "editor/tag/TagString.h"

#include "editor/tag/TagStream.h"

void TagString::Write(TagStream& stream) const { stream.WriteString(value); }

void TagString::Read(TagStream& stream) { value = stream.ReadString(); }
