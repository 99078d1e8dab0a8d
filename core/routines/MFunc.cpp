/*
 * Implements one-shot waits, run as routines on the MFunc host, and a registry of named ticks and
 * timers. The Internal drivers walk a copy of a registry list and let each entry run its callback,
 * test its destroy check and remove itself. Each list has its own recursive lock, held for the
 * whole walk, so callbacks can start or stop entries from the same thread while other threads
 * wait.
 */
#include "core/routines/MFunc.h"

#include <algorithm>

#include "core/routines/CoroutineUtils.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/World.h"

TUMBLER_COMPONENT(MFunc);

namespace {
// A world reset empties both lists without running the stop callbacks.
const bool kResetHook = [] {
  engine::World::OnReset([] {
    MFunc::timerFunctions.clear();
    MFunc::tickFunctions.clear();
  });
  return true;
}();

template <typename E>
void RemoveEntry(std::vector<std::shared_ptr<E>>& list, const E* entry) {
  auto it = std::find_if(list.begin(), list.end(), [entry](const auto& p) { return p.get() == entry; });
  if (it != list.end()) list.erase(it);
}

// Stops the last (or every) entry named funcName, its stop callback first.
template <typename E>
void StopNamed(std::vector<std::shared_ptr<E>>& list, const std::string& name, bool all) {
  // Going backwards makes the newest entry of that name the one stopped when `all` is false, and
  // keeps the lower indexes valid after an erase.
  for (int i = static_cast<int>(list.size()) - 1; i >= 0; --i) {
    // The bound is tested again because a stop callback may have removed further entries, leaving
    // i past the end.
    if (i >= static_cast<int>(list.size()) || list[i]->funcName != name) continue;
    std::shared_ptr<E> entry = list[i];
    // The entry leaves the list before its callback runs, so a callback that stops the same name
    // can't find it again; the local shared_ptr keeps it alive meanwhile.
    list.erase(list.begin() + i);
    if (entry->onStopCallback) entry->onStopCallback();
    if (!all) return;
  }
}
}  // namespace

void FuncTick::Update(FuncUpdateType type) {
  if (type != updateType) return;
  if (action) action();
  // The check follows the action, so an entry whose condition already holds still acts once more
  // before it goes.
  if (destroyCheckFunc && destroyCheckFunc()) Stop(true);
}

// With removeSelf false only the callback runs, and the entry stays registered.
void FuncTick::Stop(bool removeSelf) {
  if (onStopCallback) onStopCallback();
  if (removeSelf) MFunc::StopTick(this);
}

void FuncTimer::Stop(bool removeSelf) {
  if (onStopCallback) onStopCallback();
  if (removeSelf) MFunc::StopTimer(this);
}

void FuncTimer::Step(float dt) {
  // In this mode the check runs on each step, before time is counted, so a doomed timer doesn't
  // fire again.
  if (destroyCheck && !checkDestroyOnlyOnTimerTick && destroyCheck()) {
    Stop(true);
    return;
  }
  timer -= dt;
  if (timer <= 0) {
    if (callback) callback();
    if (destroyCheck && checkDestroyOnlyOnTimerTick && destroyCheck()) {
      Stop(true);
    } else {
      // Adding the period instead of resetting to it carries the overshoot over: with period 1, a
      // timer at 0.1 and a step of 0.25 reaches -0.15, fires and restarts at 0.85. A step longer
      // than several periods fires once, and the backlog is worked off one call per step.
      timer += period;
    }
  }
}

void FuncTimer::Update() { Step(useUnscaledTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime()); }

void FuncTimer::FixedUpdate() { Step(engine::Time::fixedDeltaTime()); }

void MFunc::Init() {
  // Taking both locks in one scoped_lock avoids a deadlock with a thread that takes them in
  // another order.
  std::scoped_lock lock(m_LockTimer, m_LockTick);
  timerFunctions.clear();
  tickFunctions.clear();
}

engine::RoutineHandle MFunc::Wait(std::function<void()> action, float delay, bool unscaledDeltaTime) {
  MFunc* host = inst();
  if (!host) return {};
  return host->StartCoroutine(unscaledDeltaTime ? CoroutineUtils::Wait_Realtime(delay, std::move(action))
                                                : CoroutineUtils::Wait(delay, std::move(action)));
}

engine::RoutineHandle MFunc::Wait(std::function<void()> action, int ticks) {
  MFunc* host = inst();
  if (!host) return {};
  return host->StartCoroutine(CoroutineUtils::WaitFrames(ticks, std::move(action)));
}

std::shared_ptr<FuncTick> MFunc::StartTick(const std::string& funcName, FuncUpdateType updateType,
                                           std::function<void()> action, std::function<bool()> destroyCheckFunc,
                                           std::function<void()> onStopCallback) {
  inst();
  auto e = std::make_shared<FuncTick>();
  e->funcName = funcName;
  e->updateType = updateType;
  e->action = std::move(action);
  e->destroyCheckFunc = std::move(destroyCheckFunc);
  e->onStopCallback = std::move(onStopCallback);
  std::lock_guard lock(m_LockTick);
  tickFunctions.push_back(e);
  return e;
}

std::shared_ptr<FuncTimer> MFunc::StartTimer(const std::string& funcName, float period, bool isUnscaledTime,
                                             std::function<void()> action) {
  inst();
  auto e = std::make_shared<FuncTimer>();
  e->funcName = funcName;
  e->period = period;
  // Starting at a full period means the first call comes one period from now, not at once.
  e->timer = period;
  e->useUnscaledTime = isUnscaledTime;
  e->isFixed = false;
  e->callback = std::move(action);
  // The entry is filled in before it is published, so a driver on another thread can't see it half
  // set. Its destroy check and stop callback start empty and can be set on the returned entry.
  std::lock_guard lock(m_LockTimer);
  timerFunctions.push_back(e);
  return e;
}

void MFunc::StopTimer(const std::string& funcName) {
  std::lock_guard lock(m_LockTimer);
  StopNamed(timerFunctions, funcName, false);
}
void MFunc::StopTick(const std::string& funcName) {
  std::lock_guard lock(m_LockTick);
  StopNamed(tickFunctions, funcName, false);
}
void MFunc::StopAllTimers(const std::string& funcName) {
  std::lock_guard lock(m_LockTimer);
  StopNamed(timerFunctions, funcName, true);
}
void MFunc::StopAllTick(const std::string& funcName) {
  std::lock_guard lock(m_LockTick);
  StopNamed(tickFunctions, funcName, true);
}
void MFunc::StopTimer(const std::shared_ptr<FuncTimer>& entry) { StopTimer(entry.get()); }
void MFunc::StopTick(const std::shared_ptr<FuncTick>& entry) { StopTick(entry.get()); }
// Removal by pointer runs no stop callback, unlike removal by name; FuncTimer::Stop has already
// run it by this point.
void MFunc::StopTimer(const FuncTimer* entry) {
  std::lock_guard lock(m_LockTimer);
  RemoveEntry(timerFunctions, entry);
}
void MFunc::StopTick(const FuncTick* entry) {
  std::lock_guard lock(m_LockTick);
  RemoveEntry(tickFunctions, entry);
}

namespace {
// Walks a copy so entries may stop themselves or others during the walk.
void TickAll(FuncUpdateType type) {
  std::lock_guard lock(MFunc::m_LockTick);
  // The copied pointers also keep entries alive while they remove themselves. An entry stopped
  // earlier in the walk still gets its turn in it, and one added meanwhile waits for the next
  // walk.
  auto walk = MFunc::tickFunctions;
  for (auto& e : walk) e->Update(type);
}
void TimersAll(bool fixed) {
  std::lock_guard lock(MFunc::m_LockTimer);
  auto walk = MFunc::timerFunctions;
  for (auto& e : walk) {
    if (e->isFixed != fixed) continue;
    if (fixed) e->FixedUpdate(); else e->Update();
  }
}
}  // namespace

void MFunc::InternalPreUpdate() { TickAll(FuncUpdateType::PRE_UPDATE); }
void MFunc::InternalLateUpdate() { TickAll(FuncUpdateType::LATE_UPDATE); }
void MFunc::InternalUpdate() {
  // Timers go first, so this frame's ticks see what the timer callbacks changed.
  TimersAll(false);
  TickAll(FuncUpdateType::UPDATE);
}
void MFunc::InternalFixedUpdate() {
  TimersAll(true);
  TickAll(FuncUpdateType::FIXED_UPDATE);
}
