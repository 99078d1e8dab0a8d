#pragma once
// Marks an object the player can interact with, for the editor; nothing runs in play.
#include "engine/Component.h"
#include "engine/Reflect.h"

class LevelInteractable : public engine::Component {
 public:
  static void Describe(engine::Fields<LevelInteractable>) {}
};
