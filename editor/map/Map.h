#pragma once
// The map of the current editor or play scene: its placed objects in creation
// order (the order they are stored in), and how they become a root record.
#include <memory>
#include <vector>

#include "editor/tag/ObjectRef.h"
#include "engine/Component.h"
#include "engine/Reflect.h"
#include "engine/Ref.h"

class MapFactory;
class MapObject;
class TagContainer;

class Map : public engine::Component {
 public:
  static Map* inst;

  engine::Ref<MapFactory> factory;
  // Handles, so an object destroyed elsewhere reads as null, never dangles.
  std::vector<engine::Ref<MapObject>> objects;

  ~Map() override;

  // Becomes inst, with no objects.
  void Init();
  // Forgets the objects (their scene objects stay).
  void Clear();
  void OnCreateNew();

  void AddObject(MapObject* obj);
  void RemoveObject(MapObject* obj);
  void DestroyObject(MapObject* obj);
  void RemoveAndDestroyObject(MapObject* obj);
  // First object with that identity (equal bytes and flags), or null.
  MapObject* GetByRef(const ObjectRef& objRef) const;

  // A root holding ObjectsList: one record per object, in list order.
  std::shared_ptr<TagContainer> Serialize() const;
  // Clears, then makes an object from each record through the factory, in
  // order; records that cannot be made are skipped (logged). Throws
  // std::runtime_error for a null root or an ObjectsList that is not a list.
  void Deserialize(const std::shared_ptr<TagContainer>& container);

  static void Describe(engine::Fields<Map> f);
};
