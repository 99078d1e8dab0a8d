#pragma once
// One named number of an outfit item, shown by the shop only.
#include <string>

#include "engine/Reflect.h"

struct OutfitSerializableFloatProperty {
  std::string name;
  float value = 0;

  float GetValue() const { return value; }
  const std::string& GetPropertyName() const { return name; }

  static void Describe(engine::Fields<OutfitSerializableFloatProperty> f) {
    f("name", &OutfitSerializableFloatProperty::name)("value", &OutfitSerializableFloatProperty::value);
  }
};
