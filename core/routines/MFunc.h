/*
 * Declares the entries and the registry that holds them. Starting a tick or timer adds a shared
 * entry to a static list and returns it, so the caller can adjust it or stop it later; a driver
 * then advances the entries that match its phase. Stopping by name runs the stop callback, while
 * stopping by entry only removes it.
 */
#pragma once
// Persistent host of delayed actions, plus a registry of named per-step
// ticks and repeating timers. The registry's drivers are called by whoever
// owns the loop; nothing drives them by default.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/app/Singleton.h"
#include "engine/Routine.h"

// Names the driver that runs a tick; an entry ignores calls made for a different phase.
enum class FuncUpdateType { PRE_UPDATE = 0, UPDATE = 1, LATE_UPDATE = 2, FIXED_UPDATE = 3 };

class FuncTick {
 public:
  FuncUpdateType updateType = FuncUpdateType::UPDATE;
  std::function<void()> action;
  std::function<bool()> destroyCheckFunc;
  std::function<void()> onStopCallback;
  std::string funcName;

  void Update(FuncUpdateType type);
  void Stop(bool removeSelf);
};

class FuncTimer {
 public:
  // Time left until the next call, counted down by each step; it can dip below zero before the
  // period is added back.
  float timer = 0;
  float period = 0;
  std::function<void()> callback;
  std::function<bool()> destroyCheck;
  std::function<void()> onStopCallback;
  // When true, destroyCheck is asked just after the callback has fired; when false, it is asked
  // before each countdown step.
  bool checkDestroyOnlyOnTimerTick = false;
  bool useUnscaledTime = false;
  // Chooses between the fixed driver and the frame driver. Fixed timers advance by the fixed step
  // and ignore useUnscaledTime.
  bool isFixed = false;
  std::string funcName;

  void Update();
  void FixedUpdate();
  void Stop(bool removeSelf);

 private:
  void Step(float dt);
};

class MFunc : public Singleton<MFunc> {
 public:
  static inline std::vector<std::shared_ptr<FuncTimer>> timerFunctions;
  static inline std::vector<std::shared_ptr<FuncTick>> tickFunctions;
  // Recursive because a callback runs with the lock held and may itself start or stop entries; a
  // plain mutex would deadlock there.
  static inline std::recursive_mutex m_LockTimer;
  static inline std::recursive_mutex m_LockTick;

  void Init() override;
  void Shutdown() override {}

  // Real seconds when unscaledDeltaTime, else scaled seconds.
  static engine::RoutineHandle Wait(std::function<void()> action, float delay, bool unscaledDeltaTime);
  // Frames.
  static engine::RoutineHandle Wait(std::function<void()> action, int ticks);
  // Binds the item into a plain action and forwards to the untyped overload. The item is stored
  // when Wait is called, so later changes to the caller's variable are not seen.
  template <typename T>
  static engine::RoutineHandle Wait(std::function<void(T)> action, T item, float delay, bool unscaledDeltaTime) {
    return Wait([action = std::move(action), item = std::move(item)] { if (action) action(item); }, delay,
                unscaledDeltaTime);
  }

  static std::shared_ptr<FuncTick> StartTick(const std::string& funcName, FuncUpdateType updateType,
                                             std::function<void()> action,
                                             std::function<bool()> destroyCheckFunc = nullptr,
                                             std::function<void()> onStopCallback = nullptr);
  static std::shared_ptr<FuncTimer> StartTimer(const std::string& funcName, float period, bool isUnscaledTime,
                                               std::function<void()> action);
  static void StopTimer(const std::string& funcName);
  static void StopTick(const std::string& funcName);
  static void StopAllTimers(const std::string& funcName);
  static void StopAllTick(const std::string& funcName);
  static void StopTimer(const std::shared_ptr<FuncTimer>& entry);
  static void StopTick(const std::shared_ptr<FuncTick>& entry);
  static void StopTimer(const FuncTimer* entry);
  static void StopTick(const FuncTick* entry);

  static void InternalPreUpdate();
  static void InternalUpdate();
  static void InternalLateUpdate();
  static void InternalFixedUpdate();
};
