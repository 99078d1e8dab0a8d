/*
 * Declares the blood mark and a small particle object that removes itself after a delay.
 */
#pragma once
// A blood mark that scales in, stays a while, fades out and removes itself.
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/render/AnimationCurve.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

class Decal : public engine::Component {
 public:
  std::vector<engine::Sprite*> sprites;
  engine::Ref<engine::SpriteRenderer> spriteRend;
  // Lower and upper bound of a random pick, like fadeTimeMinMax. With the defaults a mark lasts
  // roughly from 0.35 + 5 + 1 = 6.35 to 0.35 + 8 + 2 = 10.35 seconds.
  engine::Vec2 timeoutMinMax{5, 8};
  engine::Vec2 fadeTimeMinMax{1, 2};
  float scaleInTime = 0.35f;
  engine::AnimationCurve scaleInCurve = engine::AnimationCurve::Linear(0, 0, 1, 1);
  // Filled by Init together with startScale, and meaningless before it.
  engine::Color startColor;
  engine::Vec3 startScale;

  void Init();
  static void Describe(engine::Fields<Decal> f);

 private:
  engine::Routine Life();
};

class MyParticle : public engine::Component {
 public:
  float poolDelay = 1;
  engine::Ref<engine::ParticleSystem> particle;
  void Awake() override;
  static void Describe(engine::Fields<MyParticle> f);

 private:
  engine::Routine RemoveLater();
};
