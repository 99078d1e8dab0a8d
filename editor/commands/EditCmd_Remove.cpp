/*
 * Captures each object's identity and record at construction, so that Do can find the live objects
 * by identity and Undo can rebuild them from the records once they are destroyed.
 */
#include "editor/commands/EditCmd_Remove.h"

#include "editor/commands/CommandTargets.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapObject.h"
#include "editor/tag/TagContainer.h"

EditCmd_Remove::EditCmd_Remove(const std::vector<engine::Ref<MapObject>>& objects) {
  for (const auto& ref : objects) {
    MapObject* o = ref.get();
    if (!o) continue;
    objectsToRemove.push_back(o->objectRef());
    auto record = std::make_shared<TagContainer>();
    o->Write(*record);
    objectsData.push_back(std::move(record));
  }
}

void EditCmd_Remove::Do() {
  std::vector<MapObject*> found;
  for (const ObjectRef& ref : objectsToRemove)
    if (MapObject* o = CommandTargets::Find(ref)) found.push_back(o);
  // Deselecting reads the object pointers, so all objects are found and deselected together before
  // the first one is destroyed.
  CommandTargets::Deselect(found);
  for (MapObject* o : found) Map::inst->RemoveAndDestroyObject(o);
}

void EditCmd_Remove::Undo() {
  if (!Map::inst) return;
  MapFactory* factory = Map::inst->factory.get();
  if (!factory) factory = Map::inst->GetComponent<MapFactory>();
  if (!factory) return;
  for (const auto& record : objectsData) factory->CreateObject_FromTag(record);
}
