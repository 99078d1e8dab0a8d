/*
 * Do writes each source into a fresh record, has the factory build a copy from it and selects the
 * copy; Undo destroys the copies listed in copyObjectRefs. That list is rebuilt by each Do and
 * emptied by Undo, while seed and objectRefs stay the same throughout.
 */
#include "editor/commands/EditCmd_Copy.h"

#include <random>

#include "core/util/Log.h"
#include "editor/commands/CommandTargets.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapObject.h"
#include "editor/tag/TagContainer.h"

EditCmd_Copy::EditCmd_Copy(std::vector<ObjectRef> objectRefs_) : objectRefs(std::move(objectRefs_)) {
  std::random_device device;
  std::mt19937 fresh(device());
  // Chosen once here; each Do restarts its generator from it.
  seed = std::uniform_int_distribution<int32_t>(0, 2147483646)(fresh);
}

void EditCmd_Copy::Do() {
  std::mt19937 random(static_cast<uint32_t>(seed));
  copyObjectRefs.clear();
  CommandTargets::ClearSelection();
  if (!Map::inst) return;
  MapFactory* factory = Map::inst->factory.get();
  if (!factory) factory = Map::inst->GetComponent<MapFactory>();
  for (const ObjectRef& ref : objectRefs) {
    // Drawn for every source, found or not, so each copy keeps its identity
    // whatever happens to the others.
    ObjectRef copyRef = ObjectRef::NewDeterministic(random, ObjectRef::Flags::IsObject);
    MapObject* source = CommandTargets::Find(ref);
    if (!source || !factory) continue;
    auto record = std::make_shared<TagContainer>();
    source->Write(*record);
    MapObject* copy = factory->CreateObject_FromTag(record);
    if (!copy) {
      Log::Error("Can't find object! " + ref.ToString());
      continue;
    }
    copy->SetObjectRef(copyRef);
    // Lists just the copies that were made, so Undo doesn't search for failed ones.
    copyObjectRefs.push_back(copyRef);
    CommandTargets::SelectAdd(copy);
  }
}

void EditCmd_Copy::Undo() {
  for (const ObjectRef& ref : copyObjectRefs) {
    MapObject* copy = CommandTargets::Find(ref);
    if (!copy) continue;
    // Must come before the destroy, while the pointer is still valid. Map::inst needs no check, as
    // Find got the object from it.
    CommandTargets::Deselect({copy});
    Map::inst->RemoveAndDestroyObject(copy);
  }
  copyObjectRefs.clear();
}
