/*
 * Drives objects and their components from creation to destruction: NewObject stores an object,
 * Awaken and Enable put its components into the handler lists, and Frame runs those lists, the
 * systems and the coroutines in a fixed order. QueueDestroy only records a request;
 * ProcessDestroys carries it out near the end of the frame, and a requested scene load comes after
 * that. Objects sit in the parallel arrays all_ and owned_. Removal from these or from the handler
 * lists leaves a null hole that is compacted later, so indices stay steady during a walk.
 */
#include "engine/World.h"

#include <algorithm>
#include <regex>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/SceneLoader.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"

namespace engine {
namespace {
// The function-local static is built on first use, so OnReset also works while other files'
// globals are still being initialised. Hooks stay registered and run again for each World
// destroyed, so a caller registers once.
std::vector<std::function<void()>>& ResetHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}
}  // namespace

void World::OnReset(std::function<void()> fn) { ResetHooks().push_back(std::move(fn)); }

// The newest World takes over current_, and the shared clock restarts with it.
World::World() {
  if (current_) LogError("A second World was created; the first one is replaced");
  current_ = this;
  Time::Reset();
}

// Quit comes first, because its handlers may still use systems, routines and resources. The reset
// hooks run after current_ is cleared, so they must not expect a current world.
World::~World() {
  if (!quitting_) Quit();
  systems_.clear();
  routines_.clear();
  prototypes_.clear();
  Resources::Clear();
  // A newer World may already have replaced this one; its pointer must stay.
  if (current_ == this) current_ = nullptr;
  for (auto& fn : ResetHooks()) fn();
  Time::Reset();
}

// ---------------- systems ----------------
void World::AddSystem(System* system) {
  // Adding the same system twice has no effect. The list holds plain pointers and the world does
  // not delete them, so a system must be removed before it is freed.
  if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) return;
  systems_.push_back(system);
  // The sort is stable, so systems with equal order() run in the order they were added.
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](System* a, System* b) { return a->order() < b->order(); });
}

void World::RemoveSystem(System* system) {
  systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// A phase walks a copy: a system may install another mid-frame (a first
// sound starting the audio system, say); the newcomer joins the next phase.
// A system removed during the phase is skipped.
const std::vector<System*>& World::SystemsSnapshot() {
  // The copy lives in one reused member, so a phase must not begin inside another phase's loop:
  // the outer loop would be walking a vector that has been reassigned.
  phaseSystems_.assign(systems_.begin(), systems_.end());
  return phaseSystems_;
}

bool World::SystemLive(System* s) const {
  return std::find(systems_.begin(), systems_.end(), s) != systems_.end();
}

// ---------------- objects ----------------
Object* World::NewObject(const std::string& name, Transform* parent, bool prototype) {
  // A normal object gets the same index in all_ and owned_, kept in worldIndex_. A prototype goes
  // into prototypes_ instead, so walks over all_ (frame, focus, quit, unload) do not meet it.
  std::unique_ptr<Object> o(new Object());
  Object* raw = o.get();
  raw->name = name;
  raw->id_ = nextObjectId_++;
  raw->prototype_ = prototype;
  auto t = std::make_unique<Transform>();
  raw->transform_ = t.get();
  raw->AttachComponent(std::move(t), Component::Handlers{false, false, false}, false);
  // The transform has no handlers to run, and marking it awakened makes Awaken skip it.
  raw->transform_->awakened_ = true;
  if (prototype) {
    prototypes_.push_back(std::move(o));
  } else {
    raw->worldIndex_ = static_cast<int>(all_.size());
    all_.push_back(raw);
    owned_.push_back(std::move(o));
  }
  if (parent) raw->transform_->SetParent(parent, false);
  return raw;
}

size_t World::liveObjectCount() const {
  size_t n = 0;
  for (auto* o : all_)
    if (o) ++n;
  return n;
}

// Awake runs at most once per component. It can disable the component or mark it for destruction,
// so the state is read again before OnEnable is considered.
void World::Awaken(Component* c) {
  if (c->awakened_ || c->pendingDestroy_) return;
  c->awakened_ = true;
  c->Awake();
  if (!c->life_->alive || c->pendingDestroy_) return;
  if (c->enabled_ && c->object_->activeInHierarchy() && !c->onEnableCalled_) Enable(c);
}

void World::Enable(Component* c) {
  if (c->onEnableCalled_ || c->pendingDestroy_) return;
  // Set before OnEnable runs, so a nested Enable returns at once and a Disable made inside
  // OnEnable is carried out.
  c->onEnableCalled_ = true;
  if (c->handlers_.fixedUpdate) ListAdd(kFixed, c);
  if (c->handlers_.update) ListAdd(kUpdate, c);
  if (c->handlers_.lateUpdate) ListAdd(kLate, c);
  // startQueued_ keeps a component that is switched off and on again before its Start from being
  // queued twice.
  if (!c->started_ && !c->startQueued_) {
    c->startQueued_ = true;
    pendingStart_.push_back(c);
  }
  c->OnEnable();
}

void World::Disable(Component* c) {
  if (!c->onEnableCalled_) return;
  c->onEnableCalled_ = false;
  // ListRemove ignores lists the component is not in. The pendingStart_ entry is left alone;
  // ProcessStarts drops it if the component is still disabled by then.
  for (int l = 0; l < 3; ++l) ListRemove(static_cast<List>(l), c);
  c->OnDisable();
}

void World::AwakenHierarchy(Object* root) {
  std::vector<Object*> objs;
  root->CollectHierarchy(objs);
  for (auto* o : objs) {
    if (!o->activeInHierarchy() || o->pendingDestroy_ || o->prototype_) continue;
    // Awake may add components to the same object, which could reallocate components_, so the loop
    // walks a copy of the pointers.
    std::vector<Component*> comps;
    for (auto& c : o->components_) comps.push_back(c.get());
    for (auto* c : comps) {
      // An Awake that deactivates the object stops the loop; the remaining components stay
      // un-awakened.
      if (!o->life_->alive || !o->activeInHierarchy()) break;
      Awaken(c);
    }
  }
}

void World::ListAdd(List l, Component* c) {
  // listIndex_ is the component's slot in the list, or negative when it is not in it, which makes
  // both the duplicate test and removal constant time.
  if (c->listIndex_[l] >= 0) return;
  c->listIndex_[l] = static_cast<int>(lists_[l].size());
  lists_[l].push_back(c);
}

void World::ListRemove(List l, Component* c) {
  int i = c->listIndex_[l];
  if (i < 0) return;
  // The slot is nulled rather than erased, because RunList may be walking this list and erasing
  // would shift later components past its index.
  lists_[l][i] = nullptr;
  c->listIndex_[l] = -1;
  ++holes_[l];
}

// Closes the holes while keeping the order, and rewrites each moved component's listIndex_. It
// must not run during a walk; RunList calls it after its loop.
void World::ListCompact(List l) {
  if (holes_[l] == 0) return;
  auto& v = lists_[l];
  size_t w = 0;
  for (size_t r = 0; r < v.size(); ++r) {
    if (!v[r]) continue;
    v[r]->listIndex_[l] = static_cast<int>(w);
    v[w++] = v[r];
  }
  v.resize(w);
  holes_[l] = 0;
}

void World::RunList(List l, void (Component::*fn)()) {
  auto& v = lists_[l];
  // Components enabled during the pass wait for the next one.
  size_t n = v.size();
  for (size_t i = 0; i < n; ++i) {
    // The slot is read afresh on each turn, since a handler may have nulled it or made the vector
    // grow. Components still waiting for Start are passed over.
    Component* c = v[i];
    if (!c || !c->started_) continue;
    (c->*fn)();
  }
  ListCompact(l);
}

void World::ProcessStarts() {
  // Start may enable more components; they start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i];
    if (!c) continue;
    // Cleared even when Start is skipped, so a component disabled before its Start can be queued
    // again by a later Enable.
    c->startQueued_ = false;
    if (c->started_ || !c->onEnableCalled_ || c->pendingDestroy_) continue;
    c->started_ = true;
    c->Start();
  }
  pendingStart_.clear();
}

void World::QueueDestroy(Object* o, float delay) {
  if (!o || o->pendingDestroy_ || !o->life_->alive) return;
  if (o->prototype_) {
    LogError("Destroying a template is not permitted ('" + o->name + "')");
    return;
  }
  // A delayed request does not set pendingDestroy_, so the object behaves normally until it is due
  // and can still be destroyed earlier. Asked at time 10 with a delay of 2.5, it is due once the
  // clock reaches 12.5.
  if (delay > 0) {
    timedDestroys_.push_back({Ref<Object>(o), Time::timeAsDouble() + delay});
    return;
  }
  destroyQueue_.emplace_back(o);
  std::vector<Object*> objs;
  o->CollectHierarchy(objs);
  // Marking the whole subtree makes a later request for one of its children return at once.
  for (auto* x : objs) x->pendingDestroy_ = true;
}

void World::QueueDestroy(Component* c) {
  if (!c || c->pendingDestroy_ || !c->life_->alive) return;
  // The component is not marked here, so it keeps receiving its handlers until ProcessDestroys
  // reaches it.
  destroyComponents_.emplace_back(c);
}

// Works at once: the object and its children are freed before this returns, so the caller must not
// use the pointer afterwards.
void World::DestroyNow(Object* o) {
  if (!o || !o->life_->alive) return;
  if (o->prototype_) {
    LogError("Destroying a template is not permitted ('" + o->name + "')");
    return;
  }
  DestroyHierarchyNow(o);
}

// Tears a subtree down in passes: disable, OnDestroy, unlink, mark dead, free. Each pass covers
// the whole subtree before the next begins, so handlers can still reach their relatives' memory.
void World::DestroyHierarchyNow(Object* root) {
  std::vector<Object*> objs;
  root->CollectHierarchy(objs);
  for (auto* o : objs) o->pendingDestroy_ = true;
  // OnDisable for the whole subtree, then OnDestroy, parents first.
  for (auto* o : objs) {
    for (auto& c : o->components_) {
      Disable(c.get());
      StopRoutinesOf(c.get());
    }
  }
  for (auto* o : objs) {
    for (auto& c : o->components_) {
      c->pendingDestroy_ = true;
      // A component that was not awakened gets no OnDestroy, so the call pairs with Awake.
      if (c->awakened_ && c.get() != o->transform_) c->OnDestroy();
    }
  }
  if (Transform* p = root->transform_->parent()) p->RemoveChild(root->transform_);
  root->transform_->parent_ = nullptr;
  for (auto* o : objs) {
    o->life_->alive = false;
    for (auto& c : o->components_) {
      c->life_->alive = false;
      // Disable already removed enabled components, but a handler run since then may have enabled
      // one again, and a freed pointer must not stay in a list.
      for (int l = 0; l < 3; ++l) ListRemove(static_cast<List>(l), c.get());
    }
    for (auto& p : pendingStart_)
      if (p && p->object_ == o) p = nullptr;
  }
  for (auto* o : objs) {
    if (o->worldIndex_ >= 0 && o->worldIndex_ < static_cast<int>(all_.size())) {
      // The slot stays as a null hole, so the other objects' worldIndex_ values remain right until
      // CompactObjects.
      all_[o->worldIndex_] = nullptr;
      owned_[o->worldIndex_].reset();
    }
  }
}

// Moves due timed requests into the queue, then empties both queues, components before objects,
// and finally compacts the object arrays.
void World::ProcessDestroys() {
  double now = Time::timeAsDouble();
  for (size_t i = 0; i < timedDestroys_.size();) {
    if (!timedDestroys_[i].object) {
      timedDestroys_.erase(timedDestroys_.begin() + i);
    } else if (timedDestroys_[i].at <= now) {
      Object* o = timedDestroys_[i].object.get();
      // Erasing moves the next entry into slot i, so i is not advanced.
      timedDestroys_.erase(timedDestroys_.begin() + i);
      QueueDestroy(o, 0);
    } else {
      ++i;
    }
  }
  // Handlers may destroy more; keep going until the queues are empty.
  while (!destroyQueue_.empty() || !destroyComponents_.empty()) {
    // The batch is moved out first, so requests made by handlers land in the emptied queue and are
    // picked up by the next turn of the outer loop.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c) continue;
      Object* o = c->object_;
      Disable(c);
      StopRoutinesOf(c);
      c->pendingDestroy_ = true;
      if (c->awakened_) c->OnDestroy();
      c->life_->alive = false;
      for (int l = 0; l < 3; ++l) ListRemove(static_cast<List>(l), c);
      for (auto& p : pendingStart_)
        if (p == c) p = nullptr;
      auto& v = o->components_;
      // This frees the component while its object lives on, so c must not be used below.
      v.erase(std::remove_if(v.begin(), v.end(), [c](auto& u) { return u.get() == c; }), v.end());
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objs)
      if (Object* o = ref.get()) DestroyHierarchyNow(o);
  }
  CompactObjects();
}

void World::CompactObjects() {
  size_t holes = 0;
  for (auto* o : all_)
    if (!o) ++holes;
  // Compacts only when at least a quarter of the slots are holes: with 12 slots, 2 holes give 8 <
  // 12 and are left, while 3 give 12 and are closed.
  if (holes == 0 || holes * 4 < all_.size()) return;
  size_t w = 0;
  for (size_t r = 0; r < all_.size(); ++r) {
    if (!all_[r]) continue;
    all_[w] = all_[r];
    owned_[w] = std::move(owned_[r]);
    all_[w]->worldIndex_ = static_cast<int>(w);
    ++w;
  }
  all_.resize(w);
  owned_.resize(w);
}

// ---------------- the frame ----------------
void World::Frame(float unscaledDt) {
  auto& t = Time::state();
  // The negated comparison also catches NaN, which would otherwise spread into the clocks for
  // good.
  if (!(unscaledDt >= 0) || !std::isfinite(unscaledDt)) unscaledDt = 0;
  t.unscaledDelta = unscaledDt;
  // The cap applies before the time scale and only to scaled time. With dt 0.5, maxDelta 0.1 and
  // timeScale 0.5, delta is 0.05 while unscaledTime advances by 0.5.
  t.delta = std::min(unscaledDt, t.maxDelta) * t.timeScale;
  t.unscaledTime += unscaledDt;
  t.time += t.delta;
  ++t.frameCount;

  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->BeginFrame();
  ProcessStarts();

  t.accumulator += t.delta;
  int steps = 0;
  const double eps = 1e-9;
  // The small eps lets a step run when rounding leaves the accumulator a hair short. With
  // fixedDelta 0.02 and 0.05 accumulated, two steps run and 0.01 remains, giving alpha 0.5.
  while (t.accumulator + eps >= t.fixedDelta && steps < t.maxSteps) {
    t.inFixed = true;
    t.fixedTime += t.fixedDelta;
    RunList(kFixed, &Component::FixedUpdate);
    for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->FixedStep(t.fixedDelta);
    RunRoutines(WaitKind::FixedUpdate);
    t.inFixed = false;
    t.accumulator -= t.fixedDelta;
    ++steps;
    // Components enabled during this step get their Start before the next one.
    ProcessStarts();
  }
  // After the maximum number of steps a longer backlog is dropped, keeping just under one step, so
  // a slow frame does not burden the following ones.
  if (steps == t.maxSteps && t.accumulator > t.fixedDelta) t.accumulator = t.fixedDelta * 0.999;
  // A step admitted by eps can leave a tiny negative remainder.
  if (t.accumulator < 0) t.accumulator = 0;
  t.alpha = static_cast<float>(std::clamp(t.accumulator / t.fixedDelta, 0.0, 1.0));

  ProcessStarts();
  RunList(kUpdate, &Component::Update);
  RunRoutines(WaitKind::None);
  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->AfterUpdate();
  RunList(kLate, &Component::LateUpdate);
  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->AfterLateUpdate();
  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->Render();
  RunRoutines(WaitKind::EndOfFrame);
  ProcessDestroys();

  if (!pendingScene_.empty()) {
    std::string name = std::move(pendingScene_);
    // Cleared before loading, so a LoadScene call made by the new scene's Awake is kept for the
    // next frame.
    pendingScene_.clear();
    DoLoadScene(name);
  }
  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->EndFrame();
  // Reset last, so systems can still read the flag in EndFrame.
  for (auto* o : all_)
    if (o) o->transform_->hasChanged = false;
}

// ---------------- application ----------------
std::vector<Ref<Component>> World::ActiveComponents() const {
  std::vector<Ref<Component>> comps;
  for (auto* o : all_)
    if (o && o->activeInHierarchy())
      for (auto& c : o->components_) comps.emplace_back(c.get());
  return comps;
}

void World::SetFocus(bool hasFocus) {
  for (auto& c : ActiveComponents())
    if (c && c->isActiveAndEnabled()) c->OnApplicationFocus(hasFocus);
}

void World::SetPaused(bool paused) {
  for (auto& c : ActiveComponents())
    if (c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
}

void World::Quit() {
  if (quitting_) return;
  // Set first, so a quit handler that calls Quit again returns at once.
  quitting_ = true;
  for (auto& c : ActiveComponents())
    if (c && c->awakened()) c->OnApplicationQuit();
  // Tear down: every root, in creation order.
  std::vector<Ref<Object>> roots;
  for (auto* o : all_)
    if (o && !o->transform_->parent()) roots.emplace_back(o);
  for (auto& r : roots)
    if (r) DestroyHierarchyNow(r.get());
  ProcessDestroys();
  // A coroutine that is running now cannot have its frame destroyed from inside itself, so only
  // suspended ones are destroyed here.
  for (auto& s : routines_)
    if (s->top && !s->running) {
      s->top.destroy();
      s->top = nullptr;
    }
  routines_.clear();
}

// ---------------- routines ----------------
RoutineHandle World::StartRoutine(Component* owner, Routine routine) {
  if (!routine.valid()) return {};
  if (!owner || owner->pendingDestroy_ || !owner->life_->alive) {
    LogError("Coroutine couldn't be started because its owner is destroyed");
    return {};
  }
  if (!owner->object_->activeInHierarchy() || owner->object_->isPrototype()) {
    LogError("Coroutine couldn't be started because the the game object '" + owner->name() +
             "' is inactive!");
    return {};
  }
  auto s = std::make_shared<RoutineState>();
  s->id = nextRoutineId_++;
  s->owner = owner;
  s->ownerLife = owner->life_;
  // The state takes over the coroutine frame, and the promise points back to it without owning it,
  // so the state has to outlive the frame.
  Routine::Handle h = routine.release();
  h.promise().state = s.get();
  s->top = h;
  s->leaf = h;
  // Stored before the first resume, so the body can already be found by StopRoutinesOf. The body
  // runs up to its first wait before the handle is returned.
  routines_.push_back(s);
  ResumeRoutine(s);
  return RoutineHandle(s);
}

// Destroys the frame only while it is suspended. For a running coroutine it just sets the flag,
// and ResumeRoutine calls it again afterwards.
void World::FinishRoutine(RoutineState& s) {
  s.finished = true;
  if (s.top && !s.running) {
    auto top = s.top;
    // Cleared before destroy(), so a nested call triggered by the frame's destructors does not
    // destroy it twice.
    s.top = nullptr;
    top.destroy();
  }
}

void World::ResumeRoutine(const std::shared_ptr<RoutineState>& s) {
  if (s->finished || s->stopRequested) {
    FinishRoutine(*s);
    return;
  }
  // The old wait is wiped before resuming, so that it cannot overwrite the one set at the next
  // suspension.
  s->wait = WaitKind::None;
  s->condition = nullptr;
  s->awaited.reset();
  s->running = true;
  auto keep = s;  // the state must outlive its own resume
  // Resumes the innermost coroutine, while FinishRoutine destroys the outermost one.
  s->leaf.resume();
  s->running = false;
  if (s->finished || s->stopRequested) FinishRoutine(*s);
}

void World::StopRoutine(const RoutineHandle& h) {
  auto& s = h.state();
  if (!s || s->finished) return;
  // A coroutine may stop itself; it then runs on to its next suspension before its frame is
  // destroyed.
  s->stopRequested = true;
  if (!s->running) FinishRoutine(*s);
}

void World::StopRoutinesOf(Component* owner) {
  for (auto& s : routines_) {
    if (s->owner != owner || s->finished) continue;
    s->stopRequested = true;
    if (!s->running) FinishRoutine(*s);
  }
}

size_t World::routineCount() const {
  size_t n = 0;
  for (auto& s : routines_)
    if (!s->finished) ++n;
  return n;
}

void World::RunRoutines(WaitKind phase) {
  const int64_t frame = Time::frameCount();
  const double scaled = Time::state().time;
  const double real = Time::state().unscaledTime;
  // Coroutines started during this pass lie past n and are first considered in a later one.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy of the shared pointer, since a resumed body may start another coroutine and
    // reallocate routines_.
    auto s = routines_[i];
    if (s->finished || s->running) continue;
    // The owner may already be freed, so its life flag is consulted instead of the owner itself.
    if (!s->ownerLife->alive) {
      s->stopRequested = true;
      FinishRoutine(*s);
      continue;
    }
    bool ready = false;
    if (phase == WaitKind::FixedUpdate) {
      ready = s->wait == WaitKind::FixedUpdate;
    } else if (phase == WaitKind::EndOfFrame) {
      ready = s->wait == WaitKind::EndOfFrame;
    } else {
      // s->frame is the earliest frame that may resume it: with 12 stored, frame 11 passes it
      // over.
      if (frame < s->frame) continue;
      switch (s->wait) {
        case WaitKind::Frames: ready = true; break;
        case WaitKind::ScaledTime: ready = scaled >= s->until; break;
        case WaitKind::RealTime: ready = real >= s->until; break;
        // With invert set, the wait ends when the condition returns false.
        case WaitKind::Condition: ready = s->condition && (s->condition() != s->invert); break;
        case WaitKind::Routine: ready = !s->awaited || s->awaited->finished; break;
        default: break;
      }
    }
    if (ready) ResumeRoutine(s);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(),
                                 [](const std::shared_ptr<RoutineState>& s) { return s->finished && !s->running; }),
                  routines_.end());
}

// ---------------- scenes ----------------
namespace {
// Without dots and slashes a name cannot lead out of the scenes folder: "level-2" passes, "../a"
// does not.
bool ValidSceneName(const std::string& name) {
  static const std::regex re("[A-Za-z0-9_\\-]{1,64}");
  return std::regex_match(name, re);
}
}  // namespace

bool World::SceneExists(const std::string& name) const {
  if (!ValidSceneName(name)) return false;
  std::error_code ec;
  return std::filesystem::is_regular_file(Files::Content("scenes/" + name + ".json"), ec);
}

int World::BuildIndexOf(const std::string& name) const {
  if (!buildIndexLoaded_) {
    // Set before reading, so a missing or broken file is tried and logged once. Scenes listed as
    // "menu", "level1" get 0 and 1; an unlisted name gives -1.
    buildIndexLoaded_ = true;
    if (auto text = Files::ReadText(Files::Content("scenes/build.json"))) {
      try {
        auto j = Json::parse(*text);
        int i = 0;
        for (auto& n : j.at("scenes")) buildIndex_[n.get<std::string>()] = i++;
      } catch (const std::exception& e) {
        LogError(std::string("scenes/build.json: ") + e.what());
      }
    }
  }
  auto it = buildIndex_.find(name);
  return it == buildIndex_.end() ? -1 : it->second;
}

bool World::LoadScene(const std::string& name) {
  if (!SceneExists(name)) {
    LogError("Scene '" + name +
             "' couldn't be loaded because it has not been added to the build settings or does not exist.");
    return false;
  }
  // A second request in the same frame replaces the first.
  pendingScene_ = name;
  return true;
}

bool World::LoadSceneNow(const std::string& name) {
  if (!SceneExists(name)) {
    LogError("Scene '" + name +
             "' couldn't be loaded because it has not been added to the build settings or does not exist.");
    return false;
  }
  return DoLoadScene(name);
}

void World::UnloadSceneObjects() {
  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->BeforeSceneUnload();
  std::vector<Ref<Object>> roots;
  // Only the root's persistent_ flag counts; children share the fate of their root.
  for (auto* o : all_)
    if (o && !o->transform_->parent() && !o->persistent_) roots.emplace_back(o);
  for (auto& r : roots)
    if (r) DestroyHierarchyNow(r.get());
  ProcessDestroys();
  timedDestroys_.erase(std::remove_if(timedDestroys_.begin(), timedDestroys_.end(),
                                      [](const Timed& t) { return !t.object; }),
                       timedDestroys_.end());
}

bool World::DoLoadScene(const std::string& name) {
  // The file is read and parsed before anything is unloaded, so a failure here leaves the current
  // scene running.
  auto text = Files::ReadText(Files::Content("scenes/" + name + ".json"));
  if (!text) {
    LogError("Scene '" + name + "' couldn't be read");
    return false;
  }
  Json doc;
  try {
    doc = Json::parse(*text);
  } catch (const std::exception& e) {
    LogError("Scene '" + name + "' is not valid JSON: " + e.what());
    return false;
  }
  UnloadSceneObjects();
  Scene prev = activeScene_;
  Scene next;
  next.name = name;
  next.buildIndex = BuildIndexOf(name);
  next.handle = nextSceneHandle_++;
  // Set before building, so Awake handlers already see the new scene as active. All roots are
  // built before the first is awakened.
  activeScene_ = next;
  std::vector<Object*> roots = SceneLoader::BuildScene(doc, name);
  for (auto* r : roots)
    if (r && r->life_->alive && r->activeInHierarchy()) AwakenHierarchy(r);
  for (auto* s : SystemsSnapshot()) if (SystemLive(s)) s->AfterSceneLoad();
  // Listeners may add or remove listeners, so a copy is walked; one removed during the round is
  // still called in it.
  auto listeners = sceneChanged_;
  for (auto& [id, fn] : listeners) fn(prev, next);
  return true;
}

int World::AddActiveSceneChanged(SceneChanged fn) {
  int id = nextListenerId_++;
  sceneChanged_.emplace_back(id, std::move(fn));
  return id;
}

void World::RemoveActiveSceneChanged(int id) {
  sceneChanged_.erase(std::remove_if(sceneChanged_.begin(), sceneChanged_.end(),
                                     [id](auto& p) { return p.first == id; }),
                      sceneChanged_.end());
}

}  // namespace engine
