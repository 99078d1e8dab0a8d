/*
 * Applies queued changes, then runs the actions by ascending priority. Requests wait on stacks
 * until Invoke, and typedCache remembers each handle's priority so that removal can find its list.
 */
#include "core/events/PrioritizedEvent.h"

#include <algorithm>

#include "engine/Log.h"

void PrioritizedEvent::Invoke() {
  // Removals go first, so a handle both removed and added between steps can move to a new
  // priority.
  while (!pendingUnregesterRequests.empty()) {
    Action a = pendingUnregesterRequests.top().action;
    pendingUnregesterRequests.pop();
    Internal_Unregister(a);
  }
  while (!pendingRegisterRequests.empty()) {
    RegisterRequest r = pendingRegisterRequests.top();
    pendingRegisterRequests.pop();
    Internal_Register(r.priority, r.action);
  }
  for (auto& [priority, list] : actions) {
    // A copy, so an action may queue changes without disturbing the walk.
    std::vector<Action> walk = list;
    // The stack reverses a batch and this walk reverses it back: A then B queued together are
    // stored as B, A and run as A, B.
    for (auto it = walk.rbegin(); it != walk.rend(); ++it)
      if (*it && **it) (**it)();
  }
}

bool PrioritizedEvent::Internal_Register(int priority, const Action& action) {
  if (!action) return false;
  if (typedCache.count(action.get())) {
    engine::LogWarning("PrioritizedEvent: action is already registered");
    return false;
  }
  actions[priority].push_back(action);
  typedCache[action.get()] = priority;
  return true;
}

void PrioritizedEvent::Internal_Unregister(const Action& action) {
  if (!action) return;
  auto found = typedCache.find(action.get());
  if (found == typedCache.end()) return;
  auto list = actions.find(found->second);
  if (list != actions.end()) {
    auto& v = list->second;
    v.erase(std::remove(v.begin(), v.end(), action), v.end());
  }
  typedCache.erase(found);
}
