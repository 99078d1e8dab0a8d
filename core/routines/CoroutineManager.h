#pragma once
// Shared host of one-shot delayed actions. Frames, scaled seconds and real
// seconds are separate clocks; each overload says which it counts.
#include <functional>

#include "core/app/SinglentonComponent.h"
#include "engine/Routine.h"

class CoroutineManager : public SinglentonComponent<CoroutineManager> {
 public:
  using Action = std::function<void()>;

  // After `ticks` frames (0 or less: at once, inside this call).
  engine::RoutineHandle RunAction(Action action, long ticks);
  engine::RoutineHandle RunAction(Action action, int ticks) { return RunAction(std::move(action), static_cast<long>(ticks)); }
  // After `timeDelay` seconds of scaled time (never inside this call).
  engine::RoutineHandle RunAction(Action action, float timeDelay);
  // After `timeDelay` seconds of real time.
  engine::RoutineHandle RunActionNonDeltaTime(Action action, float timeDelay);
  void Stop();
  void Stop(const engine::RoutineHandle& handle);

  static engine::Routine runAction(Action action, long ticks);
  static engine::Routine runAction(Action action, float timeDelay);
  static engine::Routine runActionNonDeltaTime(Action action, float timeDelay);

  template <typename P>
  static engine::Routine whileLoop(P parameter, std::function<bool(P)> comparer, std::function<P(P)> increment,
                                   std::function<void(P)> action) {
    while (comparer(parameter)) {
      if (action) action(parameter);
      parameter = increment(parameter);
      co_await engine::NextFrame();
    }
  }
};
