/*
 * Extends Explosive with a blinking line and a beep. lineGradient and colorBlinkCurve are the
 * inputs; colorKeys, alphaKeys and gradient are working copies rebuilt from them at run time, so
 * they are left out of Describe.
 */
#pragma once
// A trip-wire mine: a blinking laser line that beeps once a period, and any
// stickman limb crossing its trigger sets it off.
#include <vector>

#include "engine/Ref.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/AnimationCurve.h"
#include "character/damage/Explosive.h"


class ClaymoreMine : public Explosive {
 public:
  engine::Gradient lineGradient;
  engine::AnimationCurve colorBlinkCurve;
  engine::Ref<engine::LineRenderer> lineRend;
  engine::Ref<engine::AudioSource> beepAudioSource;
  engine::AudioClip* beepClip = nullptr;
  // Seconds per blink. Zero or less stops the blinking and beeping, but the trigger still works.
  float blinkDuration = 1;
  std::vector<engine::Gradient::ColorKey> colorKeys;
  std::vector<engine::Gradient::AlphaKey> alphaKeys;
  engine::Gradient gradient;
  // True once this period's beep is spent, even if no source or clip was there to play it.
  bool beepFlag = false;

  void Awake() override;
  void Update() override;
  void OnTriggerEnter(engine::Collider* other) override;

  static void Describe(engine::Fields<ClaymoreMine> f) {
    Explosive::Describe(f);
    f("lineGradient", &ClaymoreMine::lineGradient)("colorBlinkCurve", &ClaymoreMine::colorBlinkCurve)(
        "lineRend", &ClaymoreMine::lineRend)("beepAudioSource", &ClaymoreMine::beepAudioSource)(
        "beepClip", &ClaymoreMine::beepClip)("blinkDuration", &ClaymoreMine::blinkDuration);
  }
};
