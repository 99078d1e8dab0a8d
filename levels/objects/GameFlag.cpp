#include "levels/objects/GameFlag.h"

#include "engine/Registry.h"
#include "levels/GameController.h"

TUMBLER_COMPONENT(GameFlag);

void GameFlag::Activate() {
  if (GameController* gc = GameController::instance) gc->ActivateGameFlag(this);
}
