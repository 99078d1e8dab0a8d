#pragma once
// The settings popup: vibration, blood and the joint-stiffness control,
// switches of the save document. Opened from the main menu; lives on the
// game object. Closing it after a change writes the save document, so a
// switch is not lost when the game is closed from the menu. When the scene
// gives it no window, Init builds one from "UI/SettingsWindow".
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

class SettingsUI : public engine::Component, public IGameSystem {
 public:
  static inline SettingsUI* instance = nullptr;

  engine::Ref<engine::RectTransform> window;
  engine::Ref<engine::Image> background;
  engine::Ref<engine::Button> closeButton;
  engine::Ref<engine::Toggle> vibrationToggle;
  engine::Ref<engine::Toggle> bloodToggle;
  engine::Ref<engine::Toggle> stiffnessToggle;
  bool isShown = false;

  void Init() override;
  void Draw();
  void Show(bool show);
  void OnDestroy() override;

  static void Describe(engine::Fields<SettingsUI> f);

 private:
  void BuildFromTemplate();
  bool changed_ = false;
  bool wired_ = false;
};
