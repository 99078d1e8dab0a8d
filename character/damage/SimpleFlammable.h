#pragma once
// The stock reaction to fire: the object's sprites darken along a gradient as
// burning accumulates (on real time, so slow motion keeps darkening), and
// when burnt through the object can give way to an effect.
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/render/AnimationCurve.h"

namespace engine {
class Object;
class SpriteRenderer;
}  // namespace engine
class FlammableComponent;

class SimpleFlammable : public engine::Component {
 public:
  engine::Ref<FlammableComponent> flammable;
  // Colour over burnt progress; its alpha is how far the sprites move to it.
  engine::Gradient burntGradient;
  // Seconds of real burning to be fully burnt.
  float colorBurnTime = 4;
  bool destroyOnBurnt = false;
  engine::Ref<engine::Object> destroyEffectTemplate;

  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRends;
  std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, engine::Color>> startColors;
  float burntProgress = 0;

  void Awake() override;
  void OnDestroy() override;
  // One frame of burning.
  void BurnStep();

  static void Describe(engine::Fields<SimpleFlammable> f) {
    f("flammable", &SimpleFlammable::flammable)("burntGradient", &SimpleFlammable::burntGradient)(
        "colorBurnTime", &SimpleFlammable::colorBurnTime)("destroyOnBurnt", &SimpleFlammable::destroyOnBurnt)(
        "destroyEffectTemplate", &SimpleFlammable::destroyEffectTemplate);
  }

 private:
  int listener_ = 0;
  bool burnt_ = false;
};
