/*
 * Gives each listed kind its fixed name; a value that matches no case leaves the switch and gives
 * null.
 */
#include "editor/map/MapObjectType.h"

const char* MapObjectTypeName(MapObjectType type) {
  switch (type) {
    case MapObjectType::None: return "None";
    case MapObjectType::Ground_0: return "Ground_0";
    case MapObjectType::Stick: return "Stick";
    case MapObjectType::Cannon: return "Cannon";
    case MapObjectType::Flag: return "Flag";
    case MapObjectType::Box: return "Box";
  }
  return nullptr;
}
