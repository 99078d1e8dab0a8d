#pragma once
// Delayed actions hosted on a caller's component: they end with it.
#include <functional>

#include "engine/Component.h"

class MCFuncExt {
 public:
  // After `delay` scaled seconds.
  static engine::RoutineHandle Wait(engine::Component* component, std::function<void()> action, float delay);
  // After `delay` real seconds.
  static engine::RoutineHandle WaitRealtime(engine::Component* component, std::function<void()> action, float delay);
  // After `ticks` frames.
  static engine::RoutineHandle Wait(engine::Component* component, std::function<void()> action, int ticks);

  static engine::Routine WaitCoroutine(std::function<void()> action, float delay);
  static engine::Routine WaitRealtimeCoroutine(std::function<void()> action, float delay);
};
