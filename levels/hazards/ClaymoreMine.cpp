/*
 * Turns the clock into a phase from 0 to 1 that drives both the beep and the line's fade, while a
 * limb entering the trigger calls Detonate whatever the phase.
 */
#include "levels/hazards/ClaymoreMine.h"

#include <algorithm>
#include <cmath>

#include "character/ragdoll/SPhysicsLimb.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"

TUMBLER_COMPONENT(ClaymoreMine);
TUMBLER_OPERATIONS(ClaymoreMine);

void ClaymoreMine::Awake() {
  // Colour keys stay as copied here; alpha keys are rewritten on each blinking update.
  colorKeys = lineGradient.colorKeys;
  alphaKeys = lineGradient.alphaKeys;
}

void ClaymoreMine::Update() {
  if (blinkDuration <= 0) return;
  const float phase = std::fmod(engine::Time::time(), blinkDuration);
  const float p = phase / blinkDuration;
  // beepFlag allows one beep per period: with a period of 1, it sounds just after 0.5 and rearms
  // after the wrap to 0.
  if (p > 0.5f && !beepFlag) {
    if (beepAudioSource && beepClip) beepAudioSource->PlayOneShot(beepClip);
    beepFlag = true;
  } else if (p < 0.5f && beepFlag) {
    beepFlag = false;
  }
  // The working keys and the source gradient may differ in count: pair them up to the shorter.
  const float blink = colorBlinkCurve.Evaluate(p);
  // Alpha is scaled from lineGradient, since scaling the working keys would compound the fade.
  const size_t n = std::min(alphaKeys.size(), lineGradient.alphaKeys.size());
  for (size_t i = 0; i < n; ++i)
    alphaKeys[i] = {lineGradient.alphaKeys[i].alpha * blink, lineGradient.alphaKeys[i].time};
  gradient.SetKeys(colorKeys, alphaKeys);
  if (lineRend) lineRend->colorGradient = gradient;
}

void ClaymoreMine::OnTriggerEnter(engine::Collider* other) {
  if (other && other->GetComponent<SPhysicsLimb>()) Detonate();
}
