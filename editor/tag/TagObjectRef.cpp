/*
 * Delegates the payload to ObjectRef, starting each read from a fresh one.
 */
#include "editor/tag/TagObjectRef.h"

void TagObjectRef::Write(TagStream& stream) const { value.Write(stream); }

void TagObjectRef::Read(TagStream& stream) {
  value = ObjectRef();
  value.Read(stream);
}
