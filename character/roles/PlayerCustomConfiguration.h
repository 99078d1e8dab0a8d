/*
 * Carries free-form name and value pairs as text, looked up by name through GetProperty. Values
 * stay strings, so whoever reads one has to convert it.
 */
#pragma once
// Per-level settings handed to the player when it is spawned.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Reflect.h"

struct PlayerCustomProperty {
  std::string propertyName;
  std::string propertyValue;

  static void Describe(engine::Fields<PlayerCustomProperty> f) {
    f("propertyName", &PlayerCustomProperty::propertyName)("propertyValue", &PlayerCustomProperty::propertyValue);
  }
};

struct PlayerCustomConfiguration {
  std::vector<PlayerCustomProperty> properties;

  // The first property with this name.
  std::optional<PlayerCustomProperty> GetProperty(std::string_view name) const {
    // Names must match exactly, including case. With two entries "a" = "1" and "a" = "2", the
    // result holds "1". It is a copy, so later changes to the list do not affect it.
    for (const auto& p : properties)
      if (p.propertyName == name) return p;
    return std::nullopt;
  }

  static void Describe(engine::Fields<PlayerCustomConfiguration> f) {
    f("properties", &PlayerCustomConfiguration::properties);
  }
};
