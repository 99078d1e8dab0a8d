/*
 * Holds the list of placed objects and converts it to and from a root record. Saving asks each
 * live object to write itself; loading hands each record to the factory, which adds the finished
 * object to Map::inst rather than to a map it is given. Init must therefore have made this map
 * current before Deserialize is called.
 */
#include "editor/map/Map.h"

#include <fmt/format.h>

#include <algorithm>
#include <stdexcept>

#include "core/util/Log.h"
#include "editor/map/MapFactory.h"
#include "editor/map/MapObject.h"
#include "editor/map/Tag.h"
#include "editor/tag/TagContainer.h"
#include "editor/tag/TagList.h"
#include "engine/Object.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(Map);

Map* Map::inst = nullptr;

void Map::Describe(engine::Fields<Map> f) { f("factory", &Map::factory); }

Map::~Map() {
  // Another map may have taken over inst by now; only the current one may reset it.
  if (inst == this) inst = nullptr;
}

void Map::Init() {
  inst = this;
  objects.clear();
}

void Map::Clear() { objects = {}; }

void Map::OnCreateNew() { Clear(); }

void Map::AddObject(MapObject* obj) { objects.push_back(obj); }

void Map::RemoveObject(MapObject* obj) {
  // Compares addresses only and never reads through obj; an object that is not in the list changes
  // nothing.
  auto it = std::find_if(objects.begin(), objects.end(),
                         [obj](const engine::Ref<MapObject>& o) { return o.unsafe_ptr() == obj; });
  if (it != objects.end()) objects.erase(it);
}

void Map::DestroyObject(MapObject* obj) {
  if (obj) engine::Object::Destroy(obj->gameObject());
}

void Map::RemoveAndDestroyObject(MapObject* obj) {
  // Taken off the list first, so the list no longer refers to the object when it is destroyed.
  RemoveObject(obj);
  DestroyObject(obj);
}

MapObject* Map::GetByRef(const ObjectRef& objRef) const {
  for (const auto& ref : objects)
    if (MapObject* o = ref.get(); o && o->objectRef() == objRef) return o;
  return nullptr;
}

std::shared_ptr<TagContainer> Map::Serialize() const {
  auto root = std::make_shared<TagContainer>();
  auto list = std::make_shared<TagList>(TagType::Container);
  list->tagList.reserve(objects.size());
  for (const auto& ref : objects) {
    MapObject* o = ref.get();
    // Handles of destroyed objects leave no record, so the stored list can be shorter than
    // objects.
    if (!o) continue;
    auto record = std::make_shared<TagContainer>();
    o->Write(*record);
    list->Add(record);
  }
  root->SetTag(Tag::ObjectsList, list);
  return root;
}

void Map::Deserialize(const std::shared_ptr<TagContainer>& container) {
  if (!container) throw std::runtime_error("the map has no content");
  // The old list is dropped before the new one is read, so a throw below leaves the map empty.
  Clear();
  // Throws for an ObjectsList of another kind: nothing of the map can be read.
  auto list = container->GetTag<TagList>(Tag::ObjectsList, std::make_shared<TagList>());
  MapFactory* f = factory.get();
  if (!f) f = GetComponent<MapFactory>();
  if (!f) throw std::runtime_error("the map has no factory");
  int index = 0;
  for (const auto& item : list->tagList) {
    if (!item || item->type() != TagType::Container) {
      Log::Error(fmt::format("Map record {} is not a container; skipped", index));
    } else {
      f->CreateObject_FromTag(std::static_pointer_cast<TagContainer>(item));
    }
    // Counts skipped records too, so the number in the log is the record's zero-based place in the
    // stored list.
    ++index;
  }
}
