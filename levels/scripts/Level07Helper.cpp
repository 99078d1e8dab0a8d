/*
 * Runs two stages in order: Start schedules the health boost, then Update watches the entry flags
 * and the player's joint state. Each match switches one floor off and moves helperState on, so
 * floor2 cannot give way before floor.
 */
#include "levels/scripts/Level07Helper.h"

#include "character/control/SController.h"
#include "character/roles/SPlayer.h"
#include "core/effects/EffectsManager.h"
#include "core/effects/SoundPlaySettings.h"
#include "core/routines/MCFuncExt.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "levels/seams/ILevelScreens.h"

TUMBLER_COMPONENT(Level07Helper);
TUMBLER_OPERATIONS(Level07Helper);

namespace {
SController* PlayerController() {
  SPlayer* p = SPlayer::instance;
  return p ? p->controller.get() : nullptr;
}
}  // namespace

// Waits a second; if no player controller exists by then, DoubleHealth returns and is not tried
// again.
void Level07Helper::Start() { MCFuncExt::Wait(this, [this] { DoubleHealth(); }, 1.0f); }

void Level07Helper::DoubleHealth() {
  SController* c = PlayerController();
  if (!c) return;
  // The maximum is raised first so the doubled health fits under it: 80 of 100 becomes 160 of 200.
  c->maxHealth *= 2;
  c->set_health(c->health() * 2);
  if (ILevelScreens* screens = ILevelScreens::current()) screens->SetHealthBar(1);
}

void Level07Helper::Success() {
  if (EffectsManager* fx = EffectsManager::instance()) {
    SoundPlaySettings s;
    s.volume = 0.1f;
    s.spatialBlend = 0;
    fx->PlaySoundOnce("success_0", s, 0, "null");
  }
}

void Level07Helper::Update() {
  SController* c = PlayerController();
  if (!c) return;
  // The entry flag is never cleared here, so the player may change stiffness after stepping on the
  // floor.
  if (helperState == 0 && floor1Entered && c->currentParamsState == JointsParamsState::weak_2_joint) {
    if (floor) floor->SetActive(false);
    helperState = 1;
    Success();
  } else if (helperState == 1 && floor2Entered && c->currentParamsState == JointsParamsState::strong_2_joint) {
    if (floor2) floor2->SetActive(false);
    // The state goes from 1 straight to 3, which neither branch matches, so Update then does
    // nothing more.
    helperState = 3;
    Success();
  }
}
