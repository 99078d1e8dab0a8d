/*
 * Declares the slow-motion component and the parameters of a request. A caller passes the
 * parameters to CreateSlowmotion, and the public state and handle show how far the run has come.
 */
#pragma once
// Eases the game-time scale down to a target, holds it for a time or until a
// condition holds, and eases it back, all in real time. One at a time.
#include <functional>

#include "core/app/SinglentonComponent.h"
#include "engine/Routine.h"

class SlowmotionManager : public SinglentonComponent<SlowmotionManager> {
 public:
  enum class SlowmotionState { none = 0, transitionIn = 1, duration = 2, transitionOut = 3 };
  enum class SlowmotionType { constant = 0, eventControlled = 1 };

  class SlowmotionParams {
   public:
    float targetTimeScaleValue = 0.1f;
    float transitionInDuration = 0.25f;
    float transitionOutDuration = 0.25f;
    float targetTimeScaleDuration = 1;
    std::function<bool()> eventController;
    bool useSound = true;

    SlowmotionParams() = default;
    // The hold time comes before the out transition here, the reverse of the field order: (0.1,
    // 0.25, 1, 0.5, nullptr) holds for 1 second and eases out over 0.5.
    SlowmotionParams(float tts, float tid, float d, float tod, std::function<bool()> ec)
        : targetTimeScaleValue(tts), transitionInDuration(tid), transitionOutDuration(tod),
          targetTimeScaleDuration(d), eventController(std::move(ec)) {}
    // Derived from the controller, so there is no separate flag to keep in step with it.
    SlowmotionType type() const { return eventController ? SlowmotionType::eventControlled : SlowmotionType::constant; }
  };

  static constexpr float defaultFixedTimestep = 0.02f;

  SlowmotionState state = SlowmotionState::none;
  SlowmotionParams savedParams;
  engine::RoutineHandle currentSlowmotionCoroutine;
  bool isRunningSlowmotion = false;
  bool canStopSlowmotion = true;

  void CreateSlowmotion(const SlowmotionParams& slowmotionParams);
  void StopSlowmotion();

  void OnCreated() override;
  void OnDestroyed() override;

 private:
  engine::Routine SlowmotionRoutine();
  void PlaySound(const char* name);
  int sceneListener_ = 0;
};
