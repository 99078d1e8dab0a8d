/*
 * Passes the value to the stream, which handles byte order.
 */
#include "editor/tag/TagFloat.h"

#include "editor/tag/TagStream.h"

void TagFloat::Write(TagStream& stream) const { stream.WriteFloat(value); }

void TagFloat::Read(TagStream& stream) { value = stream.ReadFloat(); }
