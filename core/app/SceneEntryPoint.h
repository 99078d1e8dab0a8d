#pragma once
// Placed in every scene a run can start from: the first one created boots the game.
#include "engine/Component.h"

class SceneEntryPoint : public engine::Component {
 public:
  void Awake() override;
};
