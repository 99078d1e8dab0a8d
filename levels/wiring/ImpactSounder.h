#pragma once
// Plays a random one of its sounds where it is hit hard enough by a body on
// collisionMask, no more often than soundPlayDelay per tag.
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Reflect.h"

class ImpactSounder : public engine::Component {
 public:
  float minImpactDamage = 5;
  std::vector<std::string> soundsPull;
  std::string soundPlayTag = "null";
  bool tagAcrossAllInstances = false;
  float soundPlayDelay = 0.25f;
  engine::Vec2 volume{0.05f, 0.15f};
  engine::Vec2 pitch{0.7f, 1.1f};
  engine::Vec2 minMaxDistance{15, 40};
  int collisionMask = 0;

  void OnCollisionEnter(const engine::Collision& c) override { HandleCollision(c); }
  virtual void HandleCollision(const engine::Collision& collision);
  // The throttle tag of this sounder's plays.
  std::string PlayTag() const;

  static void Describe(engine::Fields<ImpactSounder> f);
};
