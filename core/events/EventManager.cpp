/*
 * Delivers events to listeners by exact event type, at once through TriggerEvent or later from a
 * queue drained in Update. Three tables describe the same listeners: delegates holds the call
 * chains, delegateLookup finds a wrapper by key, and onceLookups marks those to drop after one
 * event. A removal has to keep all three in step, and an emptied chain is erased so that a missing
 * type means no listeners.
 */
#include "core/events/EventManager.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Registry.h"
#include "engine/Time.h"
#include "engine/TypeName.h"

TUMBLER_COMPONENT(EventManager);

void EventManager::Awake() {
  OnCreated();
  s_Instance = this;
}

void EventManager::OnDestroy() {
  OnDestroyed();
  // The check keeps a late destroy of an older manager from clearing a newer one's pointer.
  if (s_Instance == this) s_Instance = nullptr;
}

void EventManager::DropFromChain(std::type_index type, const Wrapper* w) {
  auto it = delegates.find(type);
  if (it == delegates.end()) return;
  auto& chain = it->second;
  auto pos = std::find_if(chain.begin(), chain.end(), [w](const auto& p) { return p.get() == w; });
  if (pos != chain.end()) chain.erase(pos);
  if (chain.empty()) delegates.erase(it);
}

void EventManager::RemoveKey(const ListenerKey& key) {
  auto it = delegateLookup.find(key);
  if (it == delegateLookup.end()) return;
  // This copy keeps the wrapper alive through the erasures, as its address is still needed for the
  // last one.
  std::shared_ptr<Wrapper> w = it->second;
  DropFromChain(key.type, w.get());
  delegateLookup.erase(it);
  onceLookups.erase(w.get());
}

void EventManager::PruneDead(std::type_index type) {
  auto it = delegates.find(type);
  if (it == delegates.end()) return;
  // Keys are gathered first because RemoveKey erases from the very chain being walked.
  std::vector<ListenerKey> dead;
  for (auto& w : it->second)
    if (!w->alive()) dead.push_back(w->key);
  for (auto& k : dead) RemoveKey(k);
}

void EventManager::TriggerEvent(const GameEvent& e) {
  const std::type_index type(typeid(e));
  auto it = delegates.find(type);
  if (it == delegates.end()) {
    engine::LogWarning("Event: " + engine::FullTypeName(typeid(e)) + " has no listeners");
    return;
  }
  // Each nesting depth has its own buffer, so an event triggered inside a listener can't overwrite
  // the list its caller is still walking.
  if (static_cast<int>(snapshots_.size()) <= depth_) snapshots_.emplace_back();
  Chain& snapshot = snapshots_[depth_];
  // Listeners may change the chain while being called, so the walk uses a copy: one added midway
  // waits for the next event, and one removed midway is still called if alive.
  snapshot.assign(it->second.begin(), it->second.end());
  ++depth_;
  bool sawDead = false;
  for (auto& w : snapshot) {
    if (!w->alive()) {
      sawDead = true;
      continue;
    }
    w->invoke(e);
  }
  --depth_;
  snapshot.clear();

  if (sawDead) PruneDead(type);
  // One-time listeners go after the calls, judged on the chain as it is now.
  auto after = delegates.find(type);
  if (after == delegates.end() || onceLookups.empty()) return;
  std::vector<const Wrapper*> once;
  for (auto& w : after->second)
    if (onceLookups.count(w.get())) once.push_back(w.get());
  for (const Wrapper* w : once) {
    // The key is copied because its table entry is erased below; after the drop, w serves only as
    // an address to look up.
    ListenerKey key = onceLookups[w];
    DropFromChain(type, w);
    delegateLookup.erase(key);
    onceLookups.erase(w);
  }
}

bool EventManager::QueueEvent(std::shared_ptr<const GameEvent> e) {
  if (!e) return false;
  // Listeners can leave before dispatch, so an accepted event may still find none; TriggerEvent
  // then just warns.
  if (!delegates.count(std::type_index(typeid(*e)))) {
    engine::LogWarning("EventManager: QueueEvent failed due to no listeners for event: " +
                       engine::FullTypeName(typeid(*e)));
    return false;
  }
  m_eventQueue.push_back(std::move(e));
  return true;
}

void EventManager::RemoveAll() {
  delegates.clear();
  delegateLookup.clear();
  onceLookups.clear();
}

void EventManager::Update() {
  float elapsed = 0;
  while (!m_eventQueue.empty()) {
    // Tested before each event, so at least one runs per update. With a limit of 0.05 and a frame
    // delta of 0.016, four run and the rest wait for the next update.
    if (LimitQueueProcesing && elapsed > QueueProcessTime) return;
    auto e = std::move(m_eventQueue.front());
    // Removed before dispatch, so events queued by its listeners join the back and can run in this
    // same loop.
    m_eventQueue.pop_front();
    TriggerEvent(*e);
    if (LimitQueueProcesing) elapsed += engine::Time::deltaTime();
  }
}

void EventManager::OnApplicationQuit() {
  RemoveAll();
  // RemoveAll leaves the queue alone, so pending events are dropped here undelivered.
  m_eventQueue.clear();
  s_Instance = nullptr;
}
