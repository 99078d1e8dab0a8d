#pragma once
// Prioritised per-step events. Nothing drives them by default; a loop owner
// calls the Internal* drivers.
#include "core/events/PrioritizedEvent.h"
#include "core/app/Singleton.h"

class MGameLoop : public Singleton<MGameLoop> {
 public:
  static constexpr int DEFAULT_PRIORITY = 1073741823;

  static inline PrioritizedEvent PreUpdate;
  static inline PrioritizedEvent Update;
  static inline PrioritizedEvent LateUpdate;
  static inline PrioritizedEvent FixedUpdate;
  static inline PrioritizedEvent NetworkFixedUpdate;

  void Init() override {}
  void Shutdown() override {}

  static void InternalPreUpdate() { PreUpdate.Invoke(); }
  static void InternalUpdate() { Update.Invoke(); }
  static void InternalLateUpdate() { LateUpdate.Invoke(); }
  static void InternalFixedUpdate() { FixedUpdate.Invoke(); }
};
