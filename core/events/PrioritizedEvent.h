#pragma once
// Actions called once per step in ascending priority order. Changes asked for
// between steps wait until the next Invoke.
#include <functional>
#include <map>
#include <memory>
#include <stack>
#include <unordered_map>
#include <vector>

class PrioritizedEvent {
 public:
  // An action is known by its handle: register and unregister the same one.
  using Action = std::shared_ptr<std::function<void()>>;
  struct RegisterRequest {
    Action action;
    int priority = 0;
  };
  struct UnregisterRequest {
    Action action;
  };

  static Action MakeAction(std::function<void()> fn) { return std::make_shared<std::function<void()>>(std::move(fn)); }

  void Register(int priority, Action action) { pendingRegisterRequests.push({std::move(action), priority}); }
  void Unregister(Action action) { pendingUnregesterRequests.push({std::move(action)}); }

  void Invoke();
  // False (with a log line) when the action is already registered.
  bool Internal_Register(int priority, const Action& action);
  void Internal_Unregister(const Action& action);

  std::map<int, std::vector<Action>> actions;
  std::unordered_map<const void*, int> typedCache;
  std::stack<RegisterRequest> pendingRegisterRequests;
  std::stack<UnregisterRequest> pendingUnregesterRequests;
};
