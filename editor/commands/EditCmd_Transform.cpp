/*
 * Puts each entry's object at its end data for Do and at its start data for Undo, passing over
 * objects that are not found.
 */
#include "editor/commands/EditCmd_Transform.h"

#include "editor/commands/CommandTargets.h"
#include "editor/map/MapObject.h"

void EditCmd_Transform::Do() { Apply(true); }
void EditCmd_Transform::Undo() { Apply(false); }

void EditCmd_Transform::Apply(bool end) {
  for (const Entry& e : entries) {
    MapObject* o = CommandTargets::Find(e.objectRef);
    if (!o) continue;
    (end ? e.endData : e.startData).Apply(o->transform());
  }
}
