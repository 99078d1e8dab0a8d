/*
 * Picks the fixed-step clock or the frame clock depending on whether a fixed step is running, and
 * refuses step and scale values the clock can't work with.
 */
#include "engine/Time.h"

#include <cmath>

#include "engine/Log.h"

namespace engine {

float Time::deltaTime() { return s_.inFixed ? s_.fixedDelta : s_.delta; }

float Time::time() { return static_cast<float>(s_.inFixed ? s_.fixedTime : s_.time); }
double Time::timeAsDouble() { return s_.inFixed ? s_.fixedTime : s_.time; }

float Time::fixedUnscaledDeltaTime() {
  // At scale 0.5 a 0.02 s step lasts 0.04 s of real time; at scale 0 the plain step is returned,
  // as there is nothing to divide by.
  return s_.timeScale > 0 ? s_.fixedDelta / s_.timeScale : s_.fixedDelta;
}

void Time::set_fixedDeltaTime(float v) {
  if (!(v > 0) || !std::isfinite(v)) {
    LogError("Time.fixedDeltaTime must be positive");
    return;
  }
  // Very small steps would stall a frame; 0.0001 s is the floor.
  s_.fixedDelta = v < 0.0001f ? 0.0001f : v;
}

void Time::set_timeScale(float v) {
  if (!(v >= 0) || !std::isfinite(v)) {
    LogError("Time.timeScale must be zero or positive");
    return;
  }
  s_.timeScale = v > 100 ? 100 : v;
}

}  // namespace engine
