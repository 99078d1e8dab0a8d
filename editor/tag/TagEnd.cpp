/*
 * Both bodies are empty because the kind byte says everything.
 */
#include "editor/tag/TagEnd.h"

void TagEnd::Write(TagStream&) const {}

void TagEnd::Read(TagStream&) {}
