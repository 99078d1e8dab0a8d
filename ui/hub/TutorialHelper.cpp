/*
 * Chooses which optional controls a level shows, from its type and two level groups. Start waits
 * DelayFrames, and Apply then switches the shared controls on and takes away what the level should
 * not have. It finds the screens through their singletons at that moment and skips missing ones.
 */
#include "ui/hub/TutorialHelper.h"

#include <algorithm>

#include "core/routines/MCFuncExt.h"
#include "core/util/Log.h"
#include "engine/Registry.h"
#include "levels/game/GameController.h"
#include "ui/controls/InGameCanvas.h"
#include "ui/hub/CanvasController.h"
#include "ui/panel/BeforeGameCanvas.h"

TUMBLER_COMPONENT(TutorialHelper);

namespace {
void Switch(engine::Object* o, bool on) {
  if (o) o->SetActive(on);
}
engine::Object* ObjectOf(engine::Component* c) { return c ? c->gameObject() : nullptr; }

void SwitchStuntButtons(bool on) {
  InGameCanvas* canvas = InGameCanvas::instance;
  if (!canvas) return;
  for (size_t i = 0; i < 2 && i < canvas->inGameStuntButtons.size(); ++i)
    // An empty slot's button stays hidden.
    Switch(canvas->inGameStuntButtons[i].get(), on && canvas->StuntButtonHoldsStunt(i));
}

// The two flags store the opposite of on, so they must change together with the buttons: false
// hides the buttons and sets both flags to true.
void SwitchAutoGrabAndChooser(bool on) {
  if (BeforeGameCanvas* panel = BeforeGameCanvas::instance) {
    Switch(panel->autoGrabButton.get(), on);
    Switch(panel->inGameAutoGrabButton.get(), on);
    Switch(panel->chooseSpecialClickButton.get(), on);
    panel->autoGrabSwitchedOff = panel->chooserSwitchedOff = !on;
  }
}

void SwitchSlider(bool on) {
  if (InGameCanvas* canvas = InGameCanvas::instance) Switch(ObjectOf(canvas->jointParamsStateSlider.get()), on);
}

// A null level belongs to no group, so without a game or level the full set stays.
bool In(const std::vector<SO_LevelInfo*>& group, const SO_LevelInfo* level) {
  return level && std::find(group.begin(), group.end(), level) != group.end();
}
}  // namespace

void TutorialHelper::Start() {
  MCFuncExt::Wait(this, [this] { Apply(); }, DelayFrames);
}

void TutorialHelper::Apply() {
  BeforeGameCanvas* panel = BeforeGameCanvas::instance;
  CanvasController* hub = CanvasController::instance;
  // The branches below just switch things off, so this reset has to come first.
  SwitchAutoGrabAndChooser(true);
  SwitchStuntButtons(true);
  SwitchSlider(true);
  if (hub) Switch(hub->leftPanel.get(), true);

  GameController* game = GameController::instance;
  const SO_LevelInfo* level = game ? game->levelInfo() : nullptr;
  if (level && level->levelType == LevelType::tutorial) {
    if (panel) {
      for (engine::Object* o : {panel->specialEquipmentButton.get(), panel->outfitMenuButton.get(),
                                panel->stuntMenuButton.get(), panel->weaponMenuButton.get(),
                                panel->chooseSpecialClickButton.get()})
        Switch(o, false);
      // SwitchAutoGrabAndChooser(true) above cleared this flag, so it is set again to match the
      // hidden button.
      panel->chooserSwitchedOff = true;
    }
    if (hub) Switch(hub->leftPanel.get(), false);
    Log::Info("Tutorial Helper: Tutorial");
  }
  // Tutorial levels are tested here too, since the branch above does not return. A level in both
  // groups follows group0; group1 differs by keeping the stunt buttons.
  if (In(group0Levels, level)) {
    Log::Info("Tutorial Helper: Group0");
    SwitchAutoGrabAndChooser(false);
    SwitchStuntButtons(false);
    SwitchSlider(false);
  } else if (In(group1Levels, level)) {
    Log::Info("Tutorial Helper: Group1");
    SwitchAutoGrabAndChooser(false);
    SwitchSlider(false);
  }
}
