#pragma once
// Entry point for blood decals, blood splatters and named one-off particles.
#include <string>
#include <vector>

#include "core/effects/Decal.h"
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"

class FX : public engine::Component, public IGameSystem {
 public:
  static inline FX* inst = nullptr;
  std::vector<Decal*> decalTemplates;
  std::vector<MyParticle*> particleTemplates;

  void Init() override;
  void Tick() override;
  // Null (logged) when there is no decal template.
  Decal* CreateDecal(engine::Vec2 position, float scale);
  void BloodSplatter(engine::Vec2 position, float scale);
  void Particle(const std::string& name, engine::Vec2 position, float rotation);
  void OnDestroy() override {
    if (inst == this) inst = nullptr;
  }
};
