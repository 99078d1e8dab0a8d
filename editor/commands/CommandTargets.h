#pragma once
// How commands find the objects they name and keep the editor's selection.
#include <vector>

#include "editor/tag/ObjectRef.h"

class MapObject;

namespace CommandTargets {
// The object of the current map with that identity; logs
// "Can't find object! <identity>" and gives null when there is none.
MapObject* Find(const ObjectRef& ref);
void Deselect(const std::vector<MapObject*>& objects);
void SelectAdd(MapObject* object);
void ClearSelection();
}  // namespace CommandTargets
