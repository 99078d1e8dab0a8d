/*
 * Collects a flag once and reports it after a delay. A trigger entry passes the layer test and
 * calls ActivateFlag, which can also be called directly as an operation; it tints the cloth, plays
 * the sound and schedules Activate, which tells the GameController. A flag whose data already has
 * activated set does none of this.
 */
#include "levels/objects/GameFlag.h"

#include "core/effects/EffectsManager.h"
#include "core/routines/MCFuncExt.h"
#include "core/effects/SoundPlaySettings.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"
#include "levels/game/GameController.h"

TUMBLER_COMPONENT(GameFlag);
TUMBLER_OPERATIONS(GameFlag);

void GameFlag::Describe(engine::Fields<GameFlag> f) {
  f("activateMask", &GameFlag::activateMask)("flagCanvas", &GameFlag::flagCanvas)(
      "activatedColor", &GameFlag::activatedColor)("activateDelay", &GameFlag::activateDelay)(
      "activated", &GameFlag::activated);
}

void GameFlag::OnTriggerEnter(engine::Collider* other) {
  if (activated || !other) return;
  const int layer = other->layer();
  // The range test comes first because shifting by a negative or too large count is undefined.
  // Layer 3 tests bit 8 of the mask.
  if (layer < 0 || layer > 31 || !(activateMask & (1 << layer))) return;
  ActivateFlag();
}

void GameFlag::ActivateFlag() {
  // Several limbs can reach the flag in one step; only the first collects it.
  if (activated) return;
  activated = true;
  if (auto* cloth = flagCanvas.get()) engine::Tweens::ColorTo(cloth, activatedColor, 0.5f);
  if (EffectsManager* fx = EffectsManager::instance()) {
    SoundPlaySettings s;
    s.volume = 0.1f;
    s.pitch = 1;
    s.position = transform()->position();
    s.spatialBlend = 0;
    s.unscaledTime = true;
    fx->PlaySoundOnce("flag_collect", s, 0, "null");
  }
  // Hosted on the flag itself: a level unloaded meanwhile takes the report with it.
  report_ = MCFuncExt::Wait(this, [this] { Activate(); }, activateDelay);
}

void GameFlag::Activate() {
  // The controller is looked up when the delay ends; if there is none, the report is dropped.
  if (GameController* gc = GameController::instance) gc->ActivateGameFlag(this);
}
