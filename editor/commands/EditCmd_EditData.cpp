/*
 * Do and Undo both reset one object, found by its identity, from a stored record: newData or
 * oldData.
 */
#include "editor/commands/EditCmd_EditData.h"

#include "core/util/Log.h"
#include "editor/commands/CommandTargets.h"
#include "editor/map/MapObject.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagError.h"

namespace {
void Reset(const ObjectRef& ref, const std::shared_ptr<TagContainer>& data) {
  MapObject* o = CommandTargets::Find(ref);
  if (!o || !data) return;
  // A record that fails to load is logged here, so the exception doesn't leave Do or Undo.
  try {
    o->ResetFromTag(*data);
  } catch (const std::exception& e) {
    Log::Error(std::string("Can't reset object from its record: ") + e.what());
  }
}
}  // namespace

void EditCmd_EditData::Do() { Reset(objectRef, newData); }
void EditCmd_EditData::Undo() { Reset(objectRef, oldData); }
