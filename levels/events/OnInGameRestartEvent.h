#pragma once
#include "core/events/GameEvent.h"

class StageController;

// A life was spent: the player goes back from lastStageController to initialStageController.
class OnInGameRestartEvent : public GameEvent {
 public:
  StageController* initialStageController = nullptr;
  StageController* lastStageController = nullptr;
};
