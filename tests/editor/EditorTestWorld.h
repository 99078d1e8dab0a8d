#pragma once
// A world with the shipped object kinds, a map with its factory and an
// editor without screens, for driving commands and tools directly.
#include "editor/MapEditor.h"
#include "editor/map/MO_Block.h"
#include "editor/map/Map.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapObject.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/World.h"

namespace editortest {

struct EditorWorld {
  engine::World world;
  Map* map = nullptr;
  MapEditor* editor = nullptr;

  EditorWorld() {
    engine::Object* o = engine::Object::Create("Map");
    map = o->AddComponent<Map>();
    map->factory = o->AddComponent<MapFactory>();
    map->Init();
    editor = engine::Object::Create("MapEditor")->AddComponent<MapEditor>();
    editor->map = map;
    MapEditor::inst = editor;
  }
  ~EditorWorld() { MapEditor::inst = nullptr; }

  static SO_MapObjectInfo* Kind(MapObjectType type) { return MapFactory::FindInfo(type); }

  // A ground block covering the cells from a to b.
  MO_Block* Block(Vector2Int a, Vector2Int b) {
    auto* o = static_cast<MO_Block*>(map->factory->CreateObject(*Kind(MapObjectType::Ground_0), ObjectRef::NewObject()));
    o->Set(a, b);
    return o;
  }
  MapObject* Simple(MapObjectType type, engine::Vec2 at) {
    MapObject* o = map->factory->CreateObject(*Kind(type), ObjectRef::NewObject());
    o->SetPosition(at);
    return o;
  }
};

inline engine::Vec2 Pos2(const MapObject* o) {
  engine::Vec3 p = o->transform()->position();
  return {p.x, p.y};
}

}  // namespace editortest
