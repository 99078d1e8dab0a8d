#pragma once
#include "core/events/GameEvent.h"

class SEnemy;

// An enemy of the level died; raised once per enemy.
class EnemyDeathEvent : public GameEvent {
 public:
  SEnemy* enemy = nullptr;
};
