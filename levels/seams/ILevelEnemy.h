#pragma once
// The running level's view of an enemy placed in its scene: configured when
// the level starts, counted when it dies (EnemyDeathEvent).
class ILevelEnemy {
 public:
  virtual ~ILevelEnemy() = default;
  virtual void ConfigureEnemy() = 0;
};
