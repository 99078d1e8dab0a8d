/*
 * Darkens sprites in response to a FlammableComponent's tick event. Awake records the starting
 * colours and subscribes, BurnStep advances the progress and recolours on each tick, and OnDestroy
 * unsubscribes. Progress is kept between fires, so a relit object carries on from where it
 * stopped.
 */
#include "character/damage/SimpleFlammable.h"

#include <algorithm>

#include "character/damage/FlammableComponent.h"
#include "core/util/MExt.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/SpriteRenderer.h"

TUMBLER_COMPONENT(SimpleFlammable);

void SimpleFlammable::Awake() {
  spriteRends.clear();
  startColors.clear();
  for (engine::SpriteRenderer* sr : GetComponentsInChildren<engine::SpriteRenderer>(true)) {
    spriteRends.emplace_back(sr);
    startColors.emplace_back(sr, sr->color);
  }
  if (!flammable) flammable = GetComponent<FlammableComponent>();
  if (!flammable) {
    engine::LogWarning("SimpleFlammable on '" + gameObject()->name + "' has no FlammableComponent");
    return;
  }
  // The listener holds a Ref rather than a bare this, so a tick arriving after this component is
  // gone does nothing.
  engine::Ref<SimpleFlammable> self(this);
  listener_ = flammable->OnFireTick.AddListener([self] {
    if (self) self->BurnStep();
  });
}

void SimpleFlammable::OnDestroy() {
  if (flammable && listener_) flammable->OnFireTick.RemoveListener(listener_);
  listener_ = 0;
}

void SimpleFlammable::BurnStep() {
  if (burnt_) return;
  // With a burn time of 4, a 0.02 s frame adds 0.005; a time of zero or less burns through in one
  // tick.
  float step = colorBurnTime > 0 ? engine::Time::unscaledDeltaTime() / colorBurnTime : 1.0f;
  burntProgress = std::clamp(burntProgress + step, 0.0f, 1.0f);
  engine::Color g = burntGradient.Evaluate(burntProgress);
  float w = std::clamp(g.a, 0.0f, 1.0f);
  for (auto& [sr, c] : startColors) {
    if (!sr) continue;
    engine::Color to = MExt::SetA(g, c.a);
    // Blends from the starting colour, not the current one, so steps do not compound: red 1
    // towards 0.2 at weight 0.5 gives 0.6. The sprite keeps its original alpha.
    sr->color = {c.r + (to.r - c.r) * w, c.g + (to.g - c.g) * w, c.b + (to.b - c.b) * w, c.a};
  }
  if (!destroyOnBurnt || burntProgress < 1) return;
  // Stops further ticks before the deferred destruction from spawning a second effect.
  burnt_ = true;
  if (destroyEffectTemplate)
    engine::Object::Instantiate(destroyEffectTemplate.get(), transform()->position(), engine::Quat::identity());
  else
    engine::LogWarning("SimpleFlammable: '" + gameObject()->name + "' burnt through with no effect template");
  // Deferred to the end of the frame, after the tick's other listeners.
  engine::Object::Destroy(gameObject());
}
