#pragma once
// How one sound request plays. Callers make a fresh record per request.
#include "engine/Math.h"
#include "engine/Reflect.h"

class SoundPlaySettings {
 public:
  float volume = 1;
  // Playback rate; also divides the clip length for the player's return timer.
  float pitch = 1;
  engine::Vec3 position{0, 0, 0};
  float spatialBlend = 1;
  // Throttle and return timer count real time instead of game time.
  bool unscaledTime = false;
  float minDistance = 15;
  float maxDistance = 40;

  static void Describe(engine::Fields<SoundPlaySettings> f);
};
