/*
 * Builds map objects by copying the template of a kind found in a catalogue that all factories
 * share. Creation has two halves: CreateStart makes the copy and CreateEnd enters it in Map::inst.
 * The identity or the stored data is filled in between, so an object that fails on the way is
 * never listed in the map.
 */
#include "editor/map/MapFactory.h"

#include <fmt/format.h>

#include "core/util/Log.h"
#include "editor/map/Map.h"
#include "editor/map/MapObject.h"
#include "editor/map/SO_MapObjectInfo.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagError.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(MapFactory);

namespace {

struct Catalogue {
  std::vector<SO_MapObjectInfo*> infos;
  bool loaded = false;
};

// Created once and never deleted, so the pointer held by the reset callback stays valid. The reset
// assigns in place, which also keeps references from mapObjectsInfo valid while emptying the list.
Catalogue& TheCatalogue() {
  static Catalogue* c = [] {
    auto* made = new Catalogue();
    // Assets go with the world; so does this list of them.
    engine::World::OnReset([made] { *made = Catalogue(); });
    return made;
  }();
  return *c;
}

}  // namespace

std::vector<SO_MapObjectInfo*>& MapFactory::mapObjectsInfo() {
  Catalogue& c = TheCatalogue();
  if (!c.loaded) {
    // Marks the load as done even if it finds no assets, so an empty catalogue is not loaded again
    // until the world resets.
    c.loaded = true;
    c.infos = SO_MapObjectInfo::LoadAll();
  }
  return c.infos;
}

SO_MapObjectInfo* MapFactory::FindInfo(MapObjectType type) {
  for (SO_MapObjectInfo* info : mapObjectsInfo())
    if (info && info->type == type) return info;
  return nullptr;
}

void MapFactory::Init() {}

MapObject* MapFactory::CreateStart(const SO_MapObjectInfo& info) {
  engine::Object* original = info.objectTemplate.get();
  if (!original) {
    Log::Error(fmt::format("MapObject kind '{}' has no template", info.name));
    return nullptr;
  }
  engine::Object* made = engine::Object::Instantiate(original);
  if (!made) return nullptr;
  // Gives the copy exactly the template's name, whatever Instantiate called it.
  made->name = original->name;
  auto* obj = made->GetComponent<MapObject>();
  if (!obj) {
    Log::Error(fmt::format("Template of MapObject kind '{}' has no MapObject", info.name));
    engine::Object::Destroy(made);
    return nullptr;
  }
  // An object of a kind is of that kind, even when its template does not say
  // so; a None here would be saved and then dropped on the next load.
  if (obj->type == MapObjectType::None) obj->type = info.type;
  return obj;
}

void MapFactory::CreateEnd(MapObject* obj) {
  if (Map::inst && obj) Map::inst->AddObject(obj);
}

MapObject* MapFactory::CreateObject(const SO_MapObjectInfo& info, const ObjectRef& objectRef) {
  MapObject* obj = CreateStart(info);
  if (!obj) return nullptr;
  // The identity is set before CreateEnd, so GetByRef can find the object as soon as it is listed.
  obj->SetObjectRef(objectRef);
  CreateEnd(obj);
  return obj;
}

MapObject* MapFactory::CreateObject_FromTag(const std::shared_ptr<TagContainer>& tag) {
  if (!tag) return nullptr;
  MapObjectType type;
  try {
    // A record without a type reads as None and normally ends at the failed lookup below, while a
    // damaged one throws TagError.
    type = tag->GetEnum(Tag::Type, MapObjectType::None);
  } catch (const TagError& e) {
    Log::Error(fmt::format("MapObject record damaged: {}", e.what()));
    return nullptr;
  }
  SO_MapObjectInfo* info = FindInfo(type);
  if (!info) {
    const char* name = MapObjectTypeName(type);
    // A type without a name is logged by its number.
    Log::Error(fmt::format("MapObject type '{}' not found!", name ? std::string(name) : std::to_string(static_cast<int>(type))));
    return nullptr;
  }
  MapObject* obj = CreateStart(*info);
  if (!obj) return nullptr;
  try {
    obj->Read(*tag);
  } catch (const TagError& e) {
    // A half-read object would not match its record; leave it out.
    Log::Error(fmt::format("MapObject record damaged: {}", e.what()));
    // CreateEnd has not run yet, so destroying the object is enough and the map's list needs no
    // repair.
    obj->DestroyObject();
    return nullptr;
  }
  CreateEnd(obj);
  return obj;
}
