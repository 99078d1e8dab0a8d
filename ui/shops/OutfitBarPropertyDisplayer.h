#pragma once
// A property as a bar: its width is the value's share of the full width,
// continuously or in `separationsAmount` steps.
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/ui/RectTransform.h"
#include "ui/shops/FloatPropertyDrawerMode.h"
#include "ui/shops/OutfitPropertyDisplayer.h"

class OutfitBarPropertyDisplayer : public OutfitPropertyDisplayer {
 public:
  std::string propertyName;
  float value = 0;
  int separationsAmount = 10;
  engine::Ref<engine::RectTransform> propertyValueRect;
  engine::Vec2 startSizeDelta{0, 0};
  FloatPropertyDrawerMode mode = FloatPropertyDrawerMode::percistent;
  bool initialized = false;

  std::string PropertyName() const override { return propertyName; }
  void SetPropertyValue(float v) override;

  static void Describe(engine::Fields<OutfitBarPropertyDisplayer> f);
};
