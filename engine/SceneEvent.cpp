/*
 * Turns calls named by type and operation into checked bindings, runs them, and loads, saves and
 * clones lists of them. Both ways in, AddCall and the JSON reader, use Check to find the operation
 * and ReceiverOf to find the component. The reader leaves the receiver test to a fixup, because
 * the target object may not be built yet. A null op marks a call that failed a test, and running,
 * counting, saving and cloning all pass over it.
 */
#include "engine/SceneEvent.h"

#include "engine/Log.h"
#include "engine/Object.h"

namespace engine {

namespace {
std::string Describe(const SceneCall& c) { return c.type + "." + c.operation; }
}  // namespace

// Tests type, then operation, then argument, so why names the first thing that is wrong. The
// returned pointer belongs to the operations registry, so callers keep it but do not free it.
const SceneOperation* SceneEvent::Check(const std::string& type, const std::string& operation, const Json& argument,
                                        std::string& why) {
  if (!FindComponentType(type)) {
    why = "unknown type '" + type + "'";
    return nullptr;
  }
  const TypeOperations* ops = FindSceneOperations(type);
  const SceneOperation* op = ops ? ops->Find(operation) : nullptr;
  if (!op) {
    why = "unknown operation '" + type + "." + operation + "'";
    return nullptr;
  }
  if (!op->accepts(argument)) {
    why = "argument " + argument.dump() + " does not fit '" + type + "." + operation + "'";
    return nullptr;
  }
  return op;
}

Component* SceneEvent::ReceiverOf(const SceneCall& call) {
  Object* o = call.target.get();
  if (!o || !call.op) return nullptr;
  // The first component that fits wins: with two of the same type on the object, only the earlier
  // one gets the call.
  for (Component* c : o->GetComponents<Component>())
    if (call.op->fits(c)) return c;
  return nullptr;
}

bool SceneEvent::AddCall(Object* target, const std::string& type, const std::string& operation, Json argument) {
  std::string why;
  const SceneOperation* op = Check(type, operation, argument, why);
  SceneCall call{target, type, operation, std::move(argument), op};
  if (op && !ReceiverOf(call)) why = target ? "no " + type + " on '" + target->name + "'" : "no target";
  if (!op || !ReceiverOf(call)) {
    LogWarning("scene event: " + why + ", call skipped");
    return false;
  }
  calls.push_back(std::move(call));
  return true;
}

void SceneEvent::RemoveListener(int id) {
  for (size_t i = 0; i < listeners_.size(); ++i)
    if (listeners_[i].first == id) {
      listeners_.erase(listeners_.begin() + static_cast<long>(i));
      return;
    }
}

int SceneEvent::callCount() const {
  int n = 0;
  for (auto& c : calls) n += c.op ? 1 : 0;
  return n;
}

void SceneEvent::Invoke() const {
  // Copies: a call may rewire this event or the scene.
  auto callsNow = calls;
  // Each receiver is looked up just before its call, so changes made to the scene by earlier calls
  // count.
  for (auto& c : callsNow)
    if (Component* receiver = ReceiverOf(c)) c.op->call(receiver, c.argument);
  // Copied only after the bound calls ran: a listener added by one of them still runs in this
  // round, while one added by a listener waits for the next Invoke.
  auto listenersNow = listeners_;
  for (auto& l : listenersNow)
    if (l.second) l.second();
}

void FieldIO<SceneEvent>::Read(SceneEvent& e, const Json& j, LoadContext& ctx) {
  // Cleared first, so a list in the file replaces the calls already there instead of adding to
  // them. A null entry simply means no calls.
  e.calls.clear();
  if (!j.is_array()) {
    if (!j.is_null()) ctx.Warn("scene event: expected a list of calls");
    return;
  }
  // Reserved once: the target fixups keep the address of their call.
  e.calls.reserve(j.size());
  for (auto& entry : j) {
    if (!entry.is_object()) {
      ctx.Warn("scene event: a call is not an object, skipped");
      continue;
    }
    SceneCall call;
    call.type = entry.value("type", std::string());
    call.operation = entry.value("operation", std::string());
    call.argument = entry.contains("argument") ? entry["argument"] : Json(nullptr);
    std::string why;
    call.op = SceneEvent::Check(call.type, call.operation, call.argument, why);
    if (!call.op) {
      ctx.Warn("scene event: " + why + ", call skipped");
      continue;
    }
    std::string path = entry.value("target", std::string());
    if (path.empty()) {
      ctx.Warn("scene event: " + Describe(call) + " has no target, call skipped");
      continue;
    }
    e.calls.push_back(std::move(call));
    SceneCall* slot = &e.calls.back();
    // The fixup keeps the addresses of ctx and of the call, so it must run while ctx lives and
    // before the list changes again.
    const LoadContext* c = &ctx;
    // A template's own objects resolve now; scene paths once every object exists.
    ctx.fixups.push_back([slot, path, c] {
      slot->target = c->ResolveObject(path);
      if (!slot->target) {
        c->Warn("scene event: unknown target '" + path + "' for " + Describe(*slot) + ", call skipped");
        slot->op = nullptr;
      } else if (!SceneEvent::ReceiverOf(*slot)) {
        c->Warn("scene event: no " + slot->type + " on '" + path + "', call skipped");
        slot->op = nullptr;
      }
    });
  }
}

void FieldIO<SceneEvent>::Write(const SceneEvent& e, Json& j, const SaveContext& ctx) {
  j = Json::array();
  for (auto& c : e.calls) {
    if (!c.op) continue;
    Json entry = Json::object();
    FieldIO<Ref<Object>>::Write(c.target, entry["target"], ctx);
    entry["type"] = c.type;
    entry["operation"] = c.operation;
    if (!c.argument.is_null()) entry["argument"] = c.argument;
    j.push_back(std::move(entry));
  }
}

void FieldIO<SceneEvent>::Copy(SceneEvent& d, const SceneEvent& s, CloneContext& ctx) {
  d.calls.clear();
  for (auto& c : s.calls) {
    if (!c.op) continue;
    SceneCall copy = c;
    // The plain copy still has the source's target, so the clone context gets to set it here. The
    // op pointer can be shared, as it points into the registry.
    FieldIO<Ref<Object>>::Copy(copy.target, c.target, ctx);
    d.calls.push_back(std::move(copy));
  }
}

}  // namespace engine
