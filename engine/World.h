#pragma once
// The running world: owns every scene object, drives the handlers of their
// components through the frame, runs routines and deferred destruction, and
// loads scenes. One per run (tests make a fresh one per test).
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"
#include "engine/Routine.h"
#include "engine/System.h"

namespace engine {

struct Scene {
  std::string name;
  int buildIndex = -1;
  int handle = 0;
  bool IsValid() const { return handle != 0; }
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World* current() { return current_; }

  // ---- the frame ----
  // One frame of dt real seconds: fixed steps, Update, routines, animation,
  // LateUpdate, render, end-of-frame waits, destruction, pending scene load.
  void Frame(float unscaledDt);

  // ---- systems ----
  void AddSystem(System* system);
  void RemoveSystem(System* system);
  const std::vector<System*>& systems() const { return systems_; }

  // ---- scenes ----
  // Deferred to the end of the frame. False (with a log line) when no such scene.
  bool LoadScene(const std::string& name);
  // Loads now; used for the first scene of a run.
  bool LoadSceneNow(const std::string& name);
  const Scene& activeScene() const { return activeScene_; }
  bool SceneExists(const std::string& name) const;
  int BuildIndexOf(const std::string& name) const;
  using SceneChanged = std::function<void(const Scene&, const Scene&)>;
  int AddActiveSceneChanged(SceneChanged fn);
  void RemoveActiveSceneChanged(int id);
  bool sceneLoadPending() const { return !pendingScene_.empty(); }

  // ---- application ----
  void SetFocus(bool hasFocus);
  void SetPaused(bool paused);
  // Quit handlers on every object, then every object is destroyed.
  void Quit();
  bool quitting() const { return quitting_; }

  // ---- routines ----
  RoutineHandle StartRoutine(Component* owner, Routine routine);
  void StopRoutine(const RoutineHandle& h);
  void StopRoutinesOf(Component* owner);
  size_t routineCount() const;

  // ---- objects (used by Object/Component) ----
  Object* NewObject(const std::string& name, Transform* parent, bool prototype);
  void Awaken(Component* c);
  void Enable(Component* c);
  void Disable(Component* c);
  void QueueDestroy(Object* o, float delay);
  void QueueDestroy(Component* c);
  void DestroyNow(Object* o);
  std::vector<Object*>& objects() { return all_; }
  size_t liveObjectCount() const;
  // Runs Awake/OnEnable for a freshly built hierarchy, parents first.
  void AwakenHierarchy(Object* root);

  // Called on teardown so per-type statics (singletons, registries) start clean.
  static void OnReset(std::function<void()> fn);

 private:
  friend class Object;
  friend class Component;
  enum List { kFixed = 0, kUpdate = 1, kLate = 2 };
  std::vector<Ref<Component>> ActiveComponents() const;
  const std::vector<System*>& SystemsSnapshot();
  bool SystemLive(System* s) const;
  void ListAdd(List l, Component* c);
  void ListRemove(List l, Component* c);
  void ListCompact(List l);
  void RunList(List l, void (Component::*fn)());
  void ProcessStarts();
  void ProcessDestroys();
  void CompactObjects();
  void RunRoutines(WaitKind phase);
  void ResumeRoutine(const std::shared_ptr<RoutineState>& s);
  void FinishRoutine(RoutineState& s);
  void UnloadSceneObjects();
  bool DoLoadScene(const std::string& name);
  void DestroyHierarchyNow(Object* root);

  static inline World* current_ = nullptr;

  std::vector<std::unique_ptr<Object>> owned_;
  std::vector<Object*> all_;
  std::vector<std::unique_ptr<Object>> prototypes_;
  std::vector<Component*> lists_[3];
  int holes_[3] = {0, 0, 0};
  std::vector<Component*> pendingStart_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponents_;
  struct Timed {
    Ref<Object> object;
    double at;
  };
  std::vector<Timed> timedDestroys_;
  std::vector<std::shared_ptr<RoutineState>> routines_;
  uint64_t nextRoutineId_ = 1;
  uint64_t nextObjectId_ = 1;
  std::vector<System*> systems_;
  std::vector<System*> phaseSystems_;

  Scene activeScene_;
  int nextSceneHandle_ = 1;
  std::string pendingScene_;
  std::vector<std::pair<int, SceneChanged>> sceneChanged_;
  int nextListenerId_ = 1;
  mutable std::unordered_map<std::string, int> buildIndex_;
  mutable bool buildIndexLoaded_ = false;
  bool quitting_ = false;
  bool destroying_ = false;
};

}  // namespace engine
