/*
 * Do has the map's factory create the object and then places it; Undo finds it again by createRef,
 * deselects it and destroys it.
 */
#include "editor/commands/EditCmd_Create.h"

#include "core/util/Log.h"
#include "editor/commands/CommandTargets.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapObject.h"
#include "editor/map/SO_MapObjectInfo.h"

// The identity is made once, so a redo recreates the object under the same one and later commands
// still find it.
EditCmd_Create::EditCmd_Create(CreateObjectArgs args_) : args(args_), createRef(ObjectRef::NewObject()) {}

void EditCmd_Create::Do() {
  MapFactory* factory = Map::inst ? Map::inst->factory.get() : nullptr;
  if (!factory && Map::inst) factory = Map::inst->GetComponent<MapFactory>();
  if (!factory || !args.info) {
    Log::Error("Can't create map object: no map or kind");
    return;
  }
  if (MapObject* o = factory->CreateObject(*args.info, createRef)) o->SetPosition(args.position);
}

void EditCmd_Create::Undo() {
  MapObject* o = CommandTargets::Find(createRef);
  if (!o) return;
  CommandTargets::Deselect({o});
  Map::inst->RemoveAndDestroyObject(o);
}
