/*
 * Writes a property's value into a text label. The authored propertyName is answered through the
 * virtual PropertyName, so code holding base pointers can match displayers to properties without
 * knowing their kind.
 */
#pragma once
// A property as a number with two decimals.
#include "engine/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "ui/shops/OutfitPropertyDisplayer.h"

class OutfitTextPropertyDisplayer : public OutfitPropertyDisplayer {
 public:
  std::string propertyName;
  engine::Ref<engine::Text> propertyValueText;
  engine::Ref<engine::Image> propertyIcon;

  std::string PropertyName() const override { return propertyName; }
  void SetPropertyValue(float value) override;

  static void Describe(engine::Fields<OutfitTextPropertyDisplayer> f);
};
