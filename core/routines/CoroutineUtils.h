#pragma once
// Builders of small delay routines, and the persistent host `inst` (set at
// start-up) for routines that belong to no scene object.
#include <functional>

#include "engine/Component.h"
#include "engine/Routine.h"

class CoroutineUtils : public engine::Component {
 public:
  static inline CoroutineUtils* inst = nullptr;

  // After `frames` frames; 0 or less runs the action inside the starting call.
  static engine::Routine WaitFrames(int frames, std::function<void()> action);
  // After `time` scaled seconds.
  static engine::Routine Wait(float time, std::function<void()> action);
  // After `time` real seconds.
  static engine::Routine Wait_Realtime(float time, std::function<void()> action);
  // action(0) at once, then action(t) each frame with t rising by frame time /
  // duration, ending with action(1) exactly and then finish_action.
  static engine::Routine Lerp01(float duration, bool realtime, std::function<void(float)> action,
                                std::function<void()> finish_action);
  // Starts the routine on `inst`; an empty handle when there is no host.
  static engine::RoutineHandle StartOnInstance(engine::Routine routine);

  void OnDestroy() override;
};
