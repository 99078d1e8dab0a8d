#pragma once
// One kind of placeable map object, a data asset of the resource folder
// "MapObjects": its kind number, category, editor icon and object template.
#include <string>
#include <vector>

#include "editor/map/MapObjectCategory.h"
#include "editor/map/MapObjectType.h"
#include "engine/Asset.h"
#include "engine/Object.h"
#include "engine/Ref.h"

class SO_MapObjectInfo : public engine::Asset {
 public:
  MapObjectType type = MapObjectType::None;
  MapObjectCategory category = MapObjectCategory::None;
  // Sprite shown in the editor's object panel (resource path).
  std::string icon;
  // Its root carries the kind's MapObject component.
  engine::Ref<engine::Object> objectTemplate;

  static void Describe(engine::Fields<SO_MapObjectInfo> f);

  // Every asset of the content folder "MapObjects", by file name; loaded once
  // per world.
  static std::vector<SO_MapObjectInfo*> LoadAll();
};
