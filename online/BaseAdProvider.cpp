#include "online/BaseAdProvider.h"

#include <exception>

#include "core/util/Log.h"

void BaseAdProvider::Enqueue(Action action) {
  std::lock_guard lock(queueLock_);
  mainThreadQueue.push_back(std::move(action));
}

size_t BaseAdProvider::QueuedCount() const {
  std::lock_guard lock(queueLock_);
  return mainThreadQueue.size();
}

void BaseAdProvider::Tick() {
  // Swapped out under the lock and run outside it: an action may queue more
  // (it runs next tick) without waiting on the lock it is called under.
  std::vector<Action> actions;
  {
    std::lock_guard lock(queueLock_);
    if (mainThreadQueue.empty()) return;
    actions.swap(mainThreadQueue);
  }
  for (auto& action : actions) {
    try {
      if (action) action();
    } catch (const std::exception& e) {
      Log::Error(std::string("Error executing queue: ") + e.what());
    } catch (...) {
      Log::Error("Error executing queue: unknown error");
    }
  }
}
