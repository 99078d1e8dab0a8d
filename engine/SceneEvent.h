#pragma once
// An event level authors wire in scene files and templates: an ordered list
// of bound calls, each a target object path, a component type, one of that
// type's registered operations and an optional plain argument,
//   "OnPassActions": [ { "target": "Level/Gate", "type": "MovingPlatform",
//                        "operation": "Go", "argument": 1 } ]
// Code may listen as well. Invoking runs the bound calls in order, then the
// code listeners. A call whose type, operation, argument or target does not
// check out is logged when the file is read and dropped; a target destroyed
// since is skipped.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Reflect.h"
#include "engine/SceneOperations.h"

namespace engine {

class Object;

struct SceneCall {
  Ref<Object> target;
  std::string type;
  std::string operation;
  Json argument;  // null when the operation takes none
  const SceneOperation* op = nullptr;  // set once the call checked out
};

class SceneEvent {
 public:
  std::vector<SceneCall> calls;

  // Binds a call from code; false (with a log line) when it does not check out.
  bool AddCall(Object* target, const std::string& type, const std::string& operation, Json argument = nullptr);
  int AddListener(std::function<void()> fn) {
    listeners_.push_back({next_, std::move(fn)});
    return next_++;
  }
  void RemoveListener(int id);
  void RemoveAllListeners() { listeners_.clear(); }
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Bound calls that checked out.
  int callCount() const;
  bool empty() const { return callCount() == 0 && listeners_.empty(); }

  void Invoke() const;

  // The operation named by type and operation, or null with the reason in why.
  static const SceneOperation* Check(const std::string& type, const std::string& operation, const Json& argument,
                                     std::string& why);
  // The component on target the call runs on, or null.
  static Component* ReceiverOf(const SceneCall& call);

 private:
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_ = 1;
};

template <>
struct FieldIO<SceneEvent> {
  static void Read(SceneEvent& e, const Json& j, LoadContext& ctx);
  static void Write(const SceneEvent& e, Json& j, const SaveContext& ctx);
  static void Copy(SceneEvent& d, const SceneEvent& s, CloneContext& ctx);
};

}  // namespace engine
