/*
 * Builds the delay and interpolation routines that the other helpers start on hosts of their own
 * choice, and keeps one shared host for routines without an owner. Actions are taken by value, so
 * they live in the routine's own frame while it is suspended.
 */
#include "core/routines/CoroutineUtils.h"

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

TUMBLER_COMPONENT(CoroutineUtils);

namespace {
// Runs during static initialisation, so that a world reset also drops the host pointer, which
// would otherwise outlive its component.
const bool kResetHook = [] {
  engine::World::OnReset([] { CoroutineUtils::inst = nullptr; });
  return true;
}();
}  // namespace

engine::Routine CoroutineUtils::WaitFrames(int frames, std::function<void()> action) {
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame();
  if (action) action();
}

engine::Routine CoroutineUtils::Wait(float time, std::function<void()> action) {
  co_await engine::WaitSeconds(time);
  if (action) action();
}

engine::Routine CoroutineUtils::Wait_Realtime(float time, std::function<void()> action) {
  co_await engine::WaitRealSeconds(time);
  if (action) action();
}

engine::Routine CoroutineUtils::Lerp01(float duration, bool realtime, std::function<void(float)> action,
                                       std::function<void()> finish_action) {
  // Without an action there is nothing to drive.
  if (!action) co_return;
  float t = 0;
  action(0.0f);
  co_await engine::NextFrame();
  while (true) {
    float dt = realtime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    // A duration of zero or less jumps straight to the end on the second step. With duration 1 and
    // frames of 0.25 s, the action sees 0, 0.25, 0.5, 0.75 and then 1; an overshoot such as 1.1 is
    // reported as 1.
    t = duration > 0 ? t + dt / duration : 1.0f;
    if (t < 1.0f) {
      action(t);
      co_await engine::NextFrame();
      continue;
    }
    action(1.0f);
    if (finish_action) finish_action();
    co_return;
  }
}

engine::RoutineHandle CoroutineUtils::StartOnInstance(engine::Routine routine) {
  if (!inst) {
    engine::LogWarning("CoroutineUtils: no host for the routine");
    return {};
  }
  return inst->StartCoroutine(std::move(routine));
}

void CoroutineUtils::OnDestroy() {
  // Destroying a second instance must not unset the host that is still in use.
  if (inst == this) inst = nullptr;
}
