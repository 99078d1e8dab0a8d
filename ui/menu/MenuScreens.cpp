/*
 * Puts this component in front of the registered level screens and takes it out again when
 * destroyed. It routes level menu calls to whichever menu exists, the main menu first, and scene
 * transitions to the fader.
 */
#include "ui/menu/MenuScreens.h"

#include "core/util/Log.h"
#include "engine/Registry.h"
#include "ui/menu/MainMenuCanvas.h"
#include "ui/menu/MenuLevelsCanvas.h"
#include "ui/popups/SceneTransition.h"

TUMBLER_COMPONENT(MenuScreens);

void MenuScreens::Awake() {
  if (registered_) return;
  registered_ = true;
  ILevelScreens* before = ILevelScreens::current();
  previous_ = before == &LevelScreensStandIn::Shared() ? nullptr : before;
  ILevelScreens::Register(this);
}

void MenuScreens::OnDestroy() {
  if (!registered_) return;
  registered_ = false;
  if (ILevelScreens::current() != this) return;
  ILevelScreens::Unregister(this);
  if (previous_) ILevelScreens::Register(previous_);
}

void MenuScreens::ActivateLevelsMenu(bool active) {
  if (MainMenuCanvas* menu = MainMenuCanvas::inst) {
    menu->ActivateLevelsMenu(active);
  } else if (MenuLevelsCanvas* levels = MenuLevelsCanvas::instance) {
    levels->Activate(active);
  }
}

void MenuScreens::ActivateSceneTransition(bool cover, std::function<void()> done) {
  if (SceneTransition* fader = SceneTransition::instance()) {
    fader->Activate(cover, std::move(done));
    return;
  }
  // The flag keeps this message to one per component.
  if (!warnedNoFader_) {
    warnedNoFader_ = true;
    Log::Info("No scene fader yet: fades finish at once");
  }
  rest()->ActivateSceneTransition(cover, std::move(done));
}
