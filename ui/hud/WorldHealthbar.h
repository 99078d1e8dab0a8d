#pragma once
// The health bar that follows an AI stickman in the world: a background and
// a fill sprite, the fill's width eased toward the health on scaled time.
// Hidden until its first value; it grows in and shrinks away over a second.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

class WorldHealthbar : public engine::Component {
 public:
  static constexpr float ShowDuration = 1.0f;

  engine::Ref<engine::Transform> followTarget;
  engine::Ref<engine::Transform> healthbarBackground;
  engine::Vec3 followOffset;
  engine::Ref<engine::Transform> t;  // the fill
  engine::Ref<engine::SpriteRenderer> aboveSpriteRenderer, belowSpriteRenderer;
  float smoothTime = 0.3f;
  float value = 1;
  float targetValue = 1;
  float percistence = 0.01f;
  float smoothDamp = 0;
  engine::Vec3 startBackgroundLocalScale{1, 1, 1};
  engine::Vec3 startLocalScale{1, 1, 1};
  bool calculate = false;
  bool isShowed = false;

  void Awake() override;
  void Update() override;

  void SetValue(float v);
  void SetValueHard(float v);
  void ShowHealthbar(bool show);

  static void Describe(engine::Fields<WorldHealthbar> f);

 private:
  void SetSprites(bool enabled);
  void Redraw();
};
