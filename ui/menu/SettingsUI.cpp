/*
 * Shows three switches of the save document and writes changes back to it. Init builds the window
 * if needed and wires the controls; a toggle changes the document at once and sets changed_, and
 * Show(false) saves only if that flag is set. Draw goes the other way, from document to toggles.
 */
#include "ui/menu/SettingsUI.h"

#include "core/effects/EffectsManager.h"
#include "core/save/GameData_v2.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Resources.h"
#include "ui/popups/SimpleWindow.h"

TUMBLER_COMPONENT(SettingsUI);

void SettingsUI::Describe(engine::Fields<SettingsUI> f) {
  f("window", &SettingsUI::window)("background", &SettingsUI::background)("closeButton", &SettingsUI::closeButton)(
      "vibrationToggle", &SettingsUI::vibrationToggle)("bloodToggle", &SettingsUI::bloodToggle)(
      "stiffnessToggle", &SettingsUI::stiffnessToggle)("isShown", &SettingsUI::isShown);
}

void SettingsUI::OnDestroy() {
  if (instance == this) instance = nullptr;
}

// Moves the references from the template copy to this component. Init calls it before wiring, so
// that the listeners land on the copied controls.
void SettingsUI::BuildFromTemplate() {
  engine::Object* proto = engine::Resources::LoadTemplate("UI/SettingsWindow");
  if (!proto) {
    Log::Error("Settings window template 'UI/SettingsWindow' is missing");
    return;
  }
  engine::Object* copy = engine::Object::Instantiate(proto, transform());
  auto* parts = copy ? copy->GetComponent<SettingsUI>() : nullptr;
  if (!parts) {
    Log::Error("Settings window template has no SettingsUI parts");
    return;
  }
  window = parts->window;
  background = parts->background;
  closeButton = parts->closeButton;
  vibrationToggle = parts->vibrationToggle;
  bloodToggle = parts->bloodToggle;
  stiffnessToggle = parts->stiffnessToggle;
  // The copy only carried the references.
  engine::Object::Destroy(parts);
}

void SettingsUI::Init() {
  instance = this;
  if (!window) BuildFromTemplate();
  // Init may run again and then only redraws; without this flag each toggle would gain a second
  // listener.
  if (!wired_) {
    wired_ = true;
    engine::Ref<SettingsUI> self(this);
    if (auto* b = closeButton.get()) b->onClick.AddListener([self] {
        if (auto* s = self.get()) s->Show(false);
      });
    // The member pointer sw names the switch a toggle controls, so one listener body serves all
    // three. A missing toggle is skipped.
    auto bind = [self](engine::Toggle* t, bool GameDataContainer::*sw) {
      if (!t) return;
      t->onValueChanged.AddListener([self, sw](bool on) {
        if (GameData_v2::data) GameData_v2::data.get()->*sw = on;
        if (auto* s = self.get()) {
          s->changed_ = true;
          s->Draw();
        }
      });
    };
    bind(vibrationToggle.get(), &GameDataContainer::enableVibration);
    bind(bloodToggle.get(), &GameDataContainer::enableBlood);
    bind(stiffnessToggle.get(), &GameDataContainer::enableStiffnessController);
  }
  Draw();
}

void SettingsUI::Draw() {
  const GameDataContainer* d = GameData_v2::data.get();
  if (!d) return;
  // Setting the value without notifying matters: a notification would run the listener, which sets
  // changed_ and calls Draw again.
  if (auto* t = vibrationToggle.get()) t->SetIsOnWithoutNotify(d->enableVibration);
  if (auto* t = bloodToggle.get()) t->SetIsOnWithoutNotify(d->enableBlood);
  if (auto* t = stiffnessToggle.get()) t->SetIsOnWithoutNotify(d->enableStiffnessController);
}

void SettingsUI::Show(bool show) {
  // A repeated call with the same state plays no sound and saves nothing.
  if (show == isShown) return;
  isShown = show;
  SimpleWindow::ApplyShown(window.get(), background.get(), show);
  if (show) {
    Draw();
    EffectsManager::Play2DSound_SlightRandom("swoosh", 0.7f, 1);
    SimpleWindow::PopIn(window ? window->transform() : nullptr);
    return;
  }
  EffectsManager::Play2DSound_SlightRandom("swoosh", 0.1f, 1);
  if (changed_) {
    changed_ = false;
    GameData_v2::Save();
  }
}
