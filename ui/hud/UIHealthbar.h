#pragma once
// The HUD's health bar: a strip whose height follows the value, eased toward
// the target on scaled time.
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class UIHealthbar : public engine::Component {
 public:
  engine::Ref<engine::RectTransform> healthbarStrip;
  float smoothTime = 0.3f;
  float value = 1;
  float targetValue = 1;
  float percistence = 0.01f;
  float smoothDamp = 0;
  engine::Vec2 startSizeDelta;
  bool calculate = false;
  engine::Ref<engine::Image> stripImage;

  void Awake() override;
  void Update() override;
  void SetValue(float v);

  static void Describe(engine::Fields<UIHealthbar> f);

  // One frame of the bars' easing on scaled time: false once the value is
  // within `percistence` of the target (smoothing stops, the value stays) or
  // when the frame has no time (a paused frame would divide by it).
  static bool SmoothStep(float& value, float target, float& velocity, float smoothTime, float percistence,
                         bool& calculate);

 private:
  void Redraw();
};
