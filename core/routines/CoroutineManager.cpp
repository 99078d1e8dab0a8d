/*
 * Turns an action and a delay into a routine and starts it on this component. The overload is
 * picked by the argument's type: RunAction(a, 2) waits two frames, while RunAction(a, 2.0f) waits
 * two scaled seconds. The lower-case builders only make the routine, so a caller can start it on
 * another host.
 */
#include "core/routines/CoroutineManager.h"

#include "core/routines/CoroutineUtils.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(CoroutineManager);

engine::Routine CoroutineManager::runAction(Action action, long ticks) {
  return CoroutineUtils::WaitFrames(static_cast<int>(ticks), std::move(action));
}

engine::Routine CoroutineManager::runAction(Action action, float timeDelay) {
  return CoroutineUtils::Wait(timeDelay, std::move(action));
}

engine::Routine CoroutineManager::runActionNonDeltaTime(Action action, float timeDelay) {
  return CoroutineUtils::Wait_Realtime(timeDelay, std::move(action));
}

engine::RoutineHandle CoroutineManager::RunAction(Action action, long ticks) {
  return StartCoroutine(runAction(std::move(action), ticks));
}

engine::RoutineHandle CoroutineManager::RunAction(Action action, float timeDelay) {
  return StartCoroutine(runAction(std::move(action), timeDelay));
}

engine::RoutineHandle CoroutineManager::RunActionNonDeltaTime(Action action, float timeDelay) {
  return StartCoroutine(runActionNonDeltaTime(std::move(action), timeDelay));
}

// Stops the routines of every caller that shares this host, not just those of the one calling.
void CoroutineManager::Stop() { StopAllCoroutines(); }

void CoroutineManager::Stop(const engine::RoutineHandle& handle) { StopCoroutine(handle); }
