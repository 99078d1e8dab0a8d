#pragma once
// Frame time. Scaled time stops at time scale 0 and stretches in slow motion;
// unscaled (real) time always runs. Physics steps every fixedDeltaTime of
// scaled time, at most maxStepsPerFrame steps per frame.
#include <cstdint>

namespace engine {

struct TimeState {
  float unscaledDelta = 0;
  float delta = 0;
  float fixedDelta = 0.02f;
  float timeScale = 1;
  float maxDelta = 0.3333333f;
  int maxSteps = 8;
  double time = 0;
  double unscaledTime = 0;
  double fixedTime = 0;
  double accumulator = 0;
  int64_t frameCount = 0;
  bool inFixed = false;
  float alpha = 0;
  int targetFps = -1;
};

class Time {
 public:
  // Scaled seconds of this frame (the fixed step inside FixedUpdate).
  static float deltaTime();
  static float unscaledDeltaTime() { return s_.unscaledDelta; }
  static float fixedDeltaTime() { return s_.fixedDelta; }
  static void set_fixedDeltaTime(float v);
  static float fixedUnscaledDeltaTime();
  static float timeScale() { return s_.timeScale; }
  static void set_timeScale(float v);
  static float maximumDeltaTime() { return s_.maxDelta; }
  static void set_maximumDeltaTime(float v) { s_.maxDelta = v > 0 ? v : 0.3333333f; }
  static int maxStepsPerFrame() { return s_.maxSteps; }
  static void set_maxStepsPerFrame(int n) { s_.maxSteps = n > 0 ? n : 1; }

  // Scaled seconds since start (fixed time inside FixedUpdate).
  static float time();
  static double timeAsDouble();
  static float unscaledTime() { return static_cast<float>(s_.unscaledTime); }
  static double unscaledTimeAsDouble() { return s_.unscaledTime; }
  static float fixedTime() { return static_cast<float>(s_.fixedTime); }
  static float realtimeSinceStartup() { return static_cast<float>(s_.unscaledTime); }
  static double realtimeSinceStartupAsDouble() { return s_.unscaledTime; }
  static int64_t frameCount() { return s_.frameCount; }
  static bool inFixedTimeStep() { return s_.inFixed; }
  // How far the render frame is between the last two physics steps (0..1).
  static float fixedInterpolation() { return s_.alpha; }
  static int targetFrameRate() { return s_.targetFps; }
  static void set_targetFrameRate(int fps) { s_.targetFps = fps; }

  using State = TimeState;
  static State& state() { return s_; }
  static void Reset() { s_ = TimeState{}; }

 private:
  static inline TimeState s_{};
};

}  // namespace engine
