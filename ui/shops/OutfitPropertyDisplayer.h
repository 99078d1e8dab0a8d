#pragma once
// A display of one outfit property; the text and bar kinds say how.
#include <string>

#include "engine/Component.h"

class OutfitPropertyDisplayer : public engine::Component {
 public:
  virtual std::string PropertyName() const { return {}; }
  virtual void ShowProperty(bool show) { gameObject()->SetActive(show); }
  virtual void SetPropertyValue(float) {}

  static void Describe(engine::Fields<OutfitPropertyDisplayer>) {}
};
