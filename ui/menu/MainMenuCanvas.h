#pragma once
// The main menu's canvas. Placeholder until the main-menu work lands.
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"

class MainMenuCanvas : public engine::Component {
 public:
  engine::Ref<engine::Object> mainMenuRootGO;
  void Initialize() {}
  void ActivateLevelsMenu(bool /*value*/) {}

  static void Describe(engine::Fields<MainMenuCanvas> f) { f("mainMenuRootGO", &MainMenuCanvas::mainMenuRootGO); }
};
