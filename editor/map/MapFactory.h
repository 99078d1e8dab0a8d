#pragma once
// Makes map objects in the scene from their kinds and from stored records.
#include <memory>
#include <vector>

#include "editor/map/MapObjectType.h"
#include "editor/tag/ObjectRef.h"
#include "engine/Component.h"

class MapObject;
class SO_MapObjectInfo;
class TagContainer;

class MapFactory : public engine::Component {
 public:
  void Init();

  // A copy of the kind's template in the scene, named as the template is;
  // its MapObject, or null (logged) when the template has none.
  MapObject* CreateStart(const SO_MapObjectInfo& info);
  // Adds the object to Map.inst.
  void CreateEnd(MapObject* obj);
  // A new object of the kind with the given identity, at the template's position.
  MapObject* CreateObject(const SO_MapObjectInfo& info, const ObjectRef& objectRef);
  // An object made from a stored record, or null (logged) when its kind is
  // not in the catalogue or the record is damaged.
  MapObject* CreateObject_FromTag(const std::shared_ptr<TagContainer>& tag);

  // The kinds objects are made from (MAssets.mapObjectsInfo): every asset of
  // "MapObjects", loaded on first use; may be replaced. Cleared with the world.
  static std::vector<SO_MapObjectInfo*>& mapObjectsInfo();
  // First kind with that type, or null.
  static SO_MapObjectInfo* FindInfo(MapObjectType type);
};
