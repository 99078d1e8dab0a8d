#pragma once
// A button that opens a fixed link.
#include <string>

#include "engine/Component.h"
#include "engine/Reflect.h"

class OpenLinkButton : public engine::Component {
 public:
  std::string url;
  void Awake() override;
  void OpenLink();
  static void Describe(engine::Fields<OpenLinkButton> f) { f("url", &OpenLinkButton::url); }
};
