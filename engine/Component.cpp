/*
 * Passes a component's enable, coroutine and message calls on to the current World and the owning
 * object, and copes with either being absent. The World runs the handlers and routines; the code
 * here decides whether a request reaches it.
 */
#include "engine/Component.h"

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace engine {

Component::Component() : life_(std::make_shared<Life>()) {}

// Whoever still shares the Life record learns from this flag that the component is gone.
Component::~Component() { life_->alive = false; }

Transform* Component::transform() const { return object_ ? object_->transform() : nullptr; }

const std::string& Component::name() const {
  static const std::string empty;
  return object_ ? object_->name : empty;
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && object_ && !object_->isPrototype() && object_->activeInHierarchy() && onEnableCalled_;
}

void Component::set_enabled(bool value) {
  if (enabled_ == value) return;
  // Stored before the checks, so an inactive, prototype or not yet awakened component changes its
  // flag without the World being told.
  enabled_ = value;
  World* w = World::current();
  if (!w || !object_ || object_->isPrototype() || !awakened_ || pendingDestroy_) return;
  if (!object_->activeInHierarchy()) return;
  if (value) w->Enable(this);
  else w->Disable(this);
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  World* w = World::current();
  if (!w) return {};
  return w->StartRoutine(this, std::move(routine));
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  if (World* w = World::current()) w->StopRoutine(handle);
}

void Component::StopAllCoroutines() {
  if (World* w = World::current()) w->StopRoutinesOf(this);
}

void Component::SendMessage(const std::string& method, bool requireReceiver) {
  bool handled = false;
  if (object_) {
    // Copy: a handler may add components.
    std::vector<Component*> comps;
    for (auto& c : object_->components()) comps.push_back(c.get());
    // The |= doesn't short-circuit, so later components get the message even after one has handled
    // it.
    for (auto* c : comps) handled |= c->OnMessage(method);
  }
  if (!handled && requireReceiver)
    LogError("SendMessage " + method + " has no receiver!");
}

}  // namespace engine
