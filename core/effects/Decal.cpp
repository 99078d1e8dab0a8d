/*
 * Runs the life of a blood mark and of a timed particle object, each as a coroutine that ends by
 * destroying its own game object. A decal waits for Init, which records the colour and scale that
 * Life works from, so both must be set before that call. MyParticle starts by itself in Awake.
 */
#include "core/effects/Decal.h"

#include "core/util/MRandom.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/ParticleSystem.h"

using engine::Mathf::Clamp01;

void Decal::Init() {
  if (!spriteRend) spriteRend = GetComponentInChildren<engine::SpriteRenderer>(true);
  startColor = spriteRend ? spriteRend->color : engine::Color::white();
  startScale = transform()->localScale();
  transform()->Rotate({0, 0, MRandom::Range(0.0f, 360.0f)});
  if (spriteRend && !sprites.empty()) spriteRend->sprite = MRandom::GetRandom(sprites);
  StartCoroutine(Life());
}

engine::Routine Decal::Life() {
  float t = 0;
  engine::Vec3 small = startScale * 0.8f;
  do {
    // A scaleInTime of 0 makes t jump to 2, so the loop body runs once without waiting a frame.
    t = scaleInTime > 0 ? t + engine::Time::deltaTime() / scaleInTime : 2.0f;
    // Growth starts at 80 percent: with scale 1 and the linear curve, t = 0.5 gives 0.8 + 0.2 *
    // 0.5 = 0.9.
    transform()->set_localScale(small + (startScale - small) * Clamp01(scaleInCurve.Evaluate(t)));
    if (t < 1) co_await engine::NextFrame();
  } while (t < 1);
  float stay = MRandom::Range(timeoutMinMax.x, timeoutMinMax.y);
  if (stay > 0) co_await engine::WaitSeconds(stay);
  engine::Color end = startColor;
  end.a = 0;
  float fade = MRandom::Range(fadeTimeMinMax.x, fadeTimeMinMax.y);
  float u = 0;
  while (u < 1) {
    u = fade > 0 ? u + engine::Time::deltaTime() / fade : 2.0f;
    // The last step can carry u past 1; clamping ends the fade exactly at zero alpha.
    if (spriteRend) spriteRend->color = engine::Color::Lerp(startColor, end, Clamp01(u));
    co_await engine::NextFrame();
  }
  engine::Object::Destroy(gameObject());
}

void Decal::Describe(engine::Fields<Decal> f) {
  f("sprites", &Decal::sprites)("spriteRend", &Decal::spriteRend)("timeoutMinMax", &Decal::timeoutMinMax)(
      "fadeTimeMinMax", &Decal::fadeTimeMinMax)("scaleInTime", &Decal::scaleInTime)("scaleInCurve", &Decal::scaleInCurve);
}

void MyParticle::Awake() { StartCoroutine(RemoveLater()); }

engine::Routine MyParticle::RemoveLater() {
  if (poolDelay > 0) co_await engine::WaitSeconds(poolDelay);
  // Despite the field's name, the object is destroyed after poolDelay and not handed to a pool.
  engine::Object::Destroy(gameObject());
}

void MyParticle::Describe(engine::Fields<MyParticle> f) {
  f("poolDelay", &MyParticle::poolDelay)("particle", &MyParticle::particle);
}

TUMBLER_COMPONENT(Decal);
TUMBLER_COMPONENT(MyParticle);
