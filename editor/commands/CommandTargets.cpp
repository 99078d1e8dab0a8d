/*
 * Bridges commands to the current map and editor through Map::inst and MapEditor::inst. Objects
 * are looked up anew by identity, and the selection calls do nothing while there is no editor.
 */
#include "editor/commands/CommandTargets.h"

#include "core/util/Log.h"
#include "editor/MapEditor.h"
#include "editor/map/Map.h"

namespace CommandTargets {

MapObject* Find(const ObjectRef& ref) {
  MapObject* o = Map::inst ? Map::inst->GetByRef(ref) : nullptr;
  if (!o) Log::Error("Can't find object! " + ref.ToString());
  return o;
}

void Deselect(const std::vector<MapObject*>& objects) {
  if (MapEditor::inst && !objects.empty()) MapEditor::inst->SelectObjects_Remove(objects);
}

void SelectAdd(MapObject* object) {
  if (MapEditor::inst && object) MapEditor::inst->SelectObjects_Add({object});
}

void ClearSelection() {
  if (MapEditor::inst) MapEditor::inst->ClearSelectObjects();
}

}  // namespace CommandTargets
