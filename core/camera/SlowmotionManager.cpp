/*
 * Runs one slow motion at a time as a coroutine that writes the global time scale.
 * CreateSlowmotion saves the request and starts the routine, which passes through the in, hold and
 * out states. StopSlowmotion or a change of the active scene breaks it off and sets the scale to
 * 1. Every way out must put state back to none, or CreateSlowmotion starts nothing more.
 */
#include "core/camera/SlowmotionManager.h"

#include "core/effects/EffectsManager.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

using engine::Time;

namespace {
double Now() { return Time::realtimeSinceStartupAsDouble(); }
float Clamp01(double v) { return static_cast<float>(v < 0 ? 0 : v > 1 ? 1 : v); }
}  // namespace

void SlowmotionManager::OnCreated() {
  SinglentonComponent<SlowmotionManager>::OnCreated();
  // A scene change ends a running slow motion: its condition may read objects of the old scene.
  if (auto* w = engine::World::current()) {
    // The listener holds a Ref, so a call that arrives after this object is destroyed finds it
    // empty and returns.
    engine::Ref<SlowmotionManager> self(this);
    sceneListener_ = w->AddActiveSceneChanged([self](const engine::Scene&, const engine::Scene&) {
      if (!self || !self->currentSlowmotionCoroutine.running()) return;
      self->StopCoroutine(self->currentSlowmotionCoroutine);
      self->currentSlowmotionCoroutine = {};
      self->isRunningSlowmotion = false;
      self->state = SlowmotionState::none;
      Time::set_timeScale(1);
    });
  }
}

void SlowmotionManager::OnDestroyed() {
  if (sceneListener_ != 0)
    if (auto* w = engine::World::current()) w->RemoveActiveSceneChanged(sceneListener_);
  sceneListener_ = 0;
  SinglentonComponent<SlowmotionManager>::OnDestroyed();
}

void SlowmotionManager::CreateSlowmotion(const SlowmotionParams& slowmotionParams) {
  // While false, this flag blocks new requests as well as StopSlowmotion.
  if (!canStopSlowmotion) return;
  // A request made during a run is stored but not queued: the next request overwrites it before a
  // routine starts.
  savedParams = slowmotionParams;
  if (state == SlowmotionState::none && !currentSlowmotionCoroutine.running())
    currentSlowmotionCoroutine = StartCoroutine(SlowmotionRoutine());
}

void SlowmotionManager::StopSlowmotion() {
  if (!currentSlowmotionCoroutine.running() || !canStopSlowmotion) return;
  StopCoroutine(currentSlowmotionCoroutine);
  currentSlowmotionCoroutine = {};
  isRunningSlowmotion = false;
  state = SlowmotionState::none;
  Time::set_timeScale(1);
}

void SlowmotionManager::PlaySound(const char* name) {
  auto* fx = EffectsManager::InstanceIfExist();
  if (!fx) return;
  SoundPlaySettings s;
  s.spatialBlend = 0;
  s.volume = 0.025f;
  s.pitch = 1.2f;
  s.unscaledTime = false;
  fx->PlaySoundOnce(name, s, 0, "null");
}

engine::Routine SlowmotionManager::SlowmotionRoutine() {
  // The parameters are copied here, so a later request can't change this run.
  SlowmotionParams p = savedParams;
  isRunningSlowmotion = true;
  // A run that finishes returns to the scale it found, which need not be 1.
  float s0 = Time::timeScale();
  state = SlowmotionState::transitionIn;
  if (p.useSound) PlaySound("SlowmotionIn");
  double t0 = Now();
  // With a duration of 0 the loop is skipped, so the division inside never sees zero.
  while (Now() < t0 + p.transitionInDuration) {
    // From 1 to 0.1 over 0.25 seconds, the scale after 0.125 seconds is 1 - 0.9 * 0.5 = 0.55.
    Time::set_timeScale(s0 + (p.targetTimeScaleValue - s0) * Clamp01((Now() - t0) / p.transitionInDuration));
    co_await engine::NextFrame();
  }
  // The last frame of the loop can stop short of the target, so it is set exactly here.
  Time::set_timeScale(p.targetTimeScaleValue);
  state = SlowmotionState::duration;
  t0 = Now();
  // The condition replaces the hold time. If it is already true, the way out begins without
  // waiting a frame.
  if (p.eventController) {
    while (!p.eventController()) co_await engine::NextFrame();
  } else {
    while (Now() < t0 + p.targetTimeScaleDuration) co_await engine::NextFrame();
  }
  state = SlowmotionState::transitionOut;
  if (p.useSound) PlaySound("SlowmotionOut");
  t0 = Now();
  while (Now() < t0 + p.transitionOutDuration) {
    Time::set_timeScale(p.targetTimeScaleValue +
                        (s0 - p.targetTimeScaleValue) * Clamp01((Now() - t0) / p.transitionOutDuration));
    co_await engine::NextFrame();
  }
  Time::set_timeScale(s0);
  state = SlowmotionState::none;
  currentSlowmotionCoroutine = {};
  isRunningSlowmotion = false;
}

TUMBLER_COMPONENT(SlowmotionManager);
