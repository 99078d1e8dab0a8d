#pragma once
#include "core/events/GameEvent.h"

class ILevelEnemy;

// An enemy of the level died. The same enemy may be reported more than once.
class EnemyDeathEvent : public GameEvent {
 public:
  ILevelEnemy* enemy = nullptr;
};
