/*
 * Starts delayed actions on a component supplied by the caller, using the routines from
 * CoroutineUtils. A null component gives an empty handle, and the action is dropped without being
 * run.
 */
#include "core/routines/MCFuncExt.h"

#include "core/routines/CoroutineUtils.h"

engine::Routine MCFuncExt::WaitCoroutine(std::function<void()> action, float delay) {
  return CoroutineUtils::Wait(delay, std::move(action));
}

engine::Routine MCFuncExt::WaitRealtimeCoroutine(std::function<void()> action, float delay) {
  return CoroutineUtils::Wait_Realtime(delay, std::move(action));
}

engine::RoutineHandle MCFuncExt::Wait(engine::Component* component, std::function<void()> action, float delay) {
  if (!component) return {};
  return component->StartCoroutine(WaitCoroutine(std::move(action), delay));
}

engine::RoutineHandle MCFuncExt::WaitRealtime(engine::Component* component, std::function<void()> action,
                                              float delay) {
  if (!component) return {};
  return component->StartCoroutine(WaitRealtimeCoroutine(std::move(action), delay));
}

// An int delay selects this overload and counts frames, whereas a float counts seconds: 1 is the
// next frame and 1.0f a whole second. With zero or less there is no wait at all.
engine::RoutineHandle MCFuncExt::Wait(engine::Component* component, std::function<void()> action, int ticks) {
  if (!component) return {};
  return component->StartCoroutine(CoroutineUtils::WaitFrames(ticks, std::move(action)));
}
