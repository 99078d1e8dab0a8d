/*
 * Records a stage's state and fades the cloth to the matching colour. The colour changes only
 * through SetFlagState, which is also offered as an operation.
 */
#include "levels/objects/StageFlag.h"

#include "engine/Registry.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/Tweens.h"

TUMBLER_COMPONENT(StageFlag);
TUMBLER_OPERATIONS(StageFlag);

void StageFlag::Describe(engine::Fields<StageFlag> f) {
  f("state", &StageFlag::state)("flagT", &StageFlag::flagT)("flagCloth", &StageFlag::flagCloth)(
      "noneClothColor", &StageFlag::noneClothColor)("activeClothColor", &StageFlag::activeClothColor)(
      "failedClothColor", &StageFlag::failedClothColor);
}

void StageFlag::SetFlagState(StageFlagState _state) {
  // Stored before the cloth is checked, so the state is right even on a flag without one.
  state = _state;
  // Stays null for a value outside the enum, which leaves the cloth as it is.
  const engine::Color* to = nullptr;
  switch (_state) {
    case StageFlagState::none: to = &noneClothColor; break;
    case StageFlagState::active: to = &activeClothColor; break;
    case StageFlagState::failed: to = &failedClothColor; break;
  }
  engine::SpriteRenderer* cloth = flagCloth.get();
  if (!to || !cloth) return;
  // A quick second switch must end on its own colour, not race the first fade.
  engine::Tweens::Kill(cloth);
  // InExpo starts slowly, so most of the change shows near the end of the fade.
  engine::Tweens::ColorTo(cloth, *to, ColorTime)->SetEase(engine::Ease::InExpo);
}
