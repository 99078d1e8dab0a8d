#pragma once
// Publishes the global picture inputs: noise and snow textures, and the snow
// switch of the new-year theme.
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "engine/render/Sprite.h"  // texture fields

class MGraphics : public engine::Component, public IGameSystem {
 public:
  static inline MGraphics* inst = nullptr;
  engine::Texture* noiseTexture = nullptr;
  engine::Texture* snowTexture = nullptr;

  void Init() override;
  void EnableNewYear(bool enable);
  void Tick() override {}
  void OnDestroy() override {
    if (inst == this) inst = nullptr;
  }

  static void Describe(engine::Fields<MGraphics> f);
};
