#pragma once
// Typed publish-and-subscribe bus for gameplay events. Listeners are called
// for records of exactly their type, in registration order. Listeners bound
// to a scene object or component are held weakly: once the target is
// destroyed (for instance with its scene) the bus drops them uncalled.
#include <array>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "core/events/GameEvent.h"
#include "core/app/SinglentonComponent.h"
#include "engine/Ref.h"

class EventManager : public SinglentonComponent<EventManager> {
 public:
  // Identity of a listener: record type, target object and method.
  struct ListenerKey {
    std::type_index type = typeid(void);
    const void* target = nullptr;
    std::array<unsigned char, 16> method{};
    bool operator==(const ListenerKey& o) const {
      return type == o.type && target == o.target && method == o.method;
    }
  };
  struct ListenerKeyHash {
    size_t operator()(const ListenerKey& k) const {
      size_t h = k.type.hash_code() ^ (std::hash<const void*>()(k.target) * 31);
      uint64_t m[2];
      std::memcpy(m, k.method.data(), sizeof(m));
      return h ^ (m[0] * 0x9E3779B97F4A7C15ull) ^ (m[1] * 0xC2B2AE3D27D4EB4Full);
    }
  };

  // Typed listener. Two values made separately from the same method of the
  // same object compare equal.
  template <typename T>
  class EventDelegate {
   public:
    EventDelegate() = default;
    template <typename C>
    EventDelegate(C* target, void (C::*method)(const T&)) {
      static_assert(sizeof(method) <= 16, "member pointer too large for a listener key");
      key_.type = typeid(T);
      key_.target = static_cast<const void*>(target);
      std::memcpy(key_.method.data(), &method, sizeof(method));
      life_ = engine::detail::LifeOf(target);
      call_ = [target, method](const T& e) { (target->*method)(e); };
    }
    EventDelegate(void (*fn)(const T&)) {
      key_.type = typeid(T);
      std::memcpy(key_.method.data(), &fn, sizeof(fn));
      call_ = fn;
    }
    // A callable owned by `owner` (may be null), identified by (owner, id).
    static EventDelegate Bound(const void* owner, uintptr_t id, std::function<void(const T&)> fn,
                               std::shared_ptr<engine::Life> life = nullptr) {
      EventDelegate d;
      d.key_.type = typeid(T);
      d.key_.target = owner;
      std::memcpy(d.key_.method.data(), &id, sizeof(id));
      d.key_.method[15] = 0xB0;  // never equal to a method key
      d.call_ = std::move(fn);
      d.life_ = std::move(life);
      return d;
    }
    const ListenerKey& key() const { return key_; }
    const std::shared_ptr<engine::Life>& life() const { return life_; }
    const std::function<void(const T&)>& call() const { return call_; }
    bool operator==(const EventDelegate& o) const { return key_ == o.key_; }

   private:
    ListenerKey key_;
    std::shared_ptr<engine::Life> life_;
    std::function<void(const T&)> call_;
  };

  // Untyped wrapper: one per registration, casts the record and calls the listener.
  struct Wrapper {
    ListenerKey key;
    std::shared_ptr<engine::Life> life;
    std::function<void(const GameEvent&)> invoke;
    bool alive() const { return !life || life->alive; }
  };
  using Chain = std::vector<std::shared_ptr<Wrapper>>;

  // Editor values.
  bool LimitQueueProcesing = false;
  float QueueProcessTime = 0;

  static inline EventManager* s_Instance = nullptr;

  template <typename T>
  void AddListener(const EventDelegate<T>& listener) {
    Register(listener);
  }
  template <typename T>
  void AddListenerOnce(const EventDelegate<T>& listener) {
    if (Wrapper* w = Register(listener)) onceLookups[w] = listener.key();
  }
  template <typename T>
  void RemoveListener(const EventDelegate<T>& listener) {
    RemoveKey(listener.key());
  }
  template <typename T>
  bool HasListener(const EventDelegate<T>& listener) {
    auto it = delegateLookup.find(listener.key());
    if (it == delegateLookup.end()) return false;
    if (!it->second->alive()) {
      RemoveKey(listener.key());
      return false;
    }
    return true;
  }

  void TriggerEvent(const GameEvent& e);
  bool QueueEvent(std::shared_ptr<const GameEvent> e);
  void RemoveAll();

  size_t ChainLength(std::type_index type) const {
    auto it = delegates.find(type);
    return it == delegates.end() ? 0 : it->second.size();
  }
  bool HasChain(std::type_index type) const { return delegates.count(type) != 0; }
  size_t QueuedCount() const { return m_eventQueue.size(); }

  void Awake() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

 private:
  template <typename T>
  Wrapper* Register(const EventDelegate<T>& listener) {
    auto found = delegateLookup.find(listener.key());
    if (found != delegateLookup.end()) {
      // A dead target's slot may be reused by a new object at the same address.
      if (found->second->alive()) return nullptr;
      RemoveKey(listener.key());
    }
    auto w = std::make_shared<Wrapper>();
    w->key = listener.key();
    w->life = listener.life();
    auto call = listener.call();
    w->invoke = [call](const GameEvent& e) {
      if (call) call(static_cast<const T&>(e));
    };
    delegateLookup[w->key] = w;
    delegates[std::type_index(typeid(T))].push_back(w);
    return w.get();
  }
  void RemoveKey(const ListenerKey& key);
  void DropFromChain(std::type_index type, const Wrapper* w);
  void PruneDead(std::type_index type);

  std::deque<std::shared_ptr<const GameEvent>> m_eventQueue;
  std::unordered_map<std::type_index, Chain> delegates;
  std::unordered_map<ListenerKey, std::shared_ptr<Wrapper>, ListenerKeyHash> delegateLookup;
  std::unordered_map<const Wrapper*, ListenerKey> onceLookups;
  std::deque<Chain> snapshots_;  // reused per nesting depth, no allocation in steady state
  int depth_ = 0;
};
