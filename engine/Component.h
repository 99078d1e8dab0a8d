#pragma once
// A component lives on one scene object and receives the frame's handlers in
// the order a player would expect: Awake and OnEnable at creation (or first
// activation), Start before its first update, then FixedUpdate per physics
// step, Update per frame, LateUpdate after animation; OnDisable and OnDestroy
// when it goes. Destruction is deferred to the end of the frame.
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class Object;
class Transform;
class Collider;
class Rigidbody;
struct Collision;

class Component {
 public:
  Component();
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  Object* gameObject() const { return object_; }
  Transform* transform() const;
  // The object's name.
  const std::string& name() const;

  // Behaviour switch: a disabled component gets no updates.
  bool enabled() const { return enabled_; }
  void set_enabled(bool value);
  bool isActiveAndEnabled() const;

  // Lifecycle handlers.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Physics notifications, delivered after the step.
  virtual void OnCollisionEnter(const Collision&) {}
  virtual void OnCollisionStay(const Collision&) {}
  virtual void OnCollisionExit(const Collision&) {}
  virtual void OnTriggerEnter(Collider*) {}
  virtual void OnTriggerStay(Collider*) {}
  virtual void OnTriggerExit(Collider*) {}
  virtual void OnJointBreak(float /*breakForce*/) {}

  // Application notifications. Quit runs before objects are torn down.
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  // Routines owned by this component: they end when it is destroyed or its
  // object is deactivated. The routine runs at once up to its first wait.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(const RoutineHandle& handle);
  void StopAllCoroutines();

  // Sends a by-name message to every component of this object that handles it.
  void SendMessage(const std::string& method, bool requireReceiver = false);
  // Override to answer by-name messages; return true when handled.
  virtual bool OnMessage(const std::string& /*method*/) { return false; }

  template <typename T> T* GetComponent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;

  // For loaders and copies: sets the flag without running any handler.
  void set_enabled_flag_only(bool value) { enabled_ = value; }

  bool awakened() const { return awakened_; }
  bool started() const { return started_; }
  bool destroyed() const { return !life_->alive; }
  bool pendingDestroy() const { return pendingDestroy_; }
  const std::shared_ptr<Life>& life() const { return life_; }

  // Which per-frame handlers the type overrides; filled in at creation so
  // components without an Update cost nothing per frame.
  struct Handlers {
    bool fixedUpdate = true, update = true, lateUpdate = true;
  };

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  std::shared_ptr<Life> life_;
  bool enabled_ = true;
  bool awakened_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;
  bool pendingDestroy_ = false;
  bool startQueued_ = false;
  Handlers handlers_;
  int listIndex_[3] = {-1, -1, -1};
};

template <typename T>
Component::Handlers HandlersOf() {
  Component::Handlers h;
  h.fixedUpdate = !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
  h.update = !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  h.lateUpdate = !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  return h;
}

}  // namespace engine

#include "engine/Object.h"
