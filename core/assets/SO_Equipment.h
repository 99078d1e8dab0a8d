#pragma once
// A special device's catalogue entry: its kind and the template it is made from.
#include "core/assets/EquipmentType.h"
#include "engine/Asset.h"
#include "engine/Object.h"
#include "engine/Reflect.h"
#include "engine/render/Sprite.h"

class SO_Equipment : public engine::Asset {
 public:
  EquipmentType type = EquipmentType::None;
  engine::Sprite* icon = nullptr;
  engine::Ref<engine::Object> equipmentTemplate;  // "template" in the file

  static void Describe(engine::Fields<SO_Equipment> f) {
    f("type", &SO_Equipment::type)("icon", &SO_Equipment::icon)("template", &SO_Equipment::equipmentTemplate);
  }
};
