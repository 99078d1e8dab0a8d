/*
 * Keeps idle values in two indexes that must agree: lists by group key and lists by exact runtime
 * type. A push adds the value to both, and a pop takes it out of both before waking it with
 * Create, so one push can't be handed out twice. Popping by key accepts subclasses of the wanted
 * type, while popping by type matches the exact class. The pointers are not owned: Clear and the
 * destructor drop them and delete nothing.
 */
#pragma once
// Free values by group key, also listed by their exact runtime type. A push
// is refused once the number of groups reaches the cap (see CanPush).
#include <functional>
#include <map>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "core/pools/IPoolObject.h"

template <typename K, typename V>
class PoolManager {
 public:
  template <typename T>
  using Compare = std::function<bool(T*)>;

  explicit PoolManager(int maxInstances) : maxInstances_(maxInstances) {}
  virtual ~PoolManager() = default;

  virtual int MaxInstances() const { return maxInstances_; }
  virtual void MaxInstances(int v) { maxInstances_ = v; }
  // Groups, not values.
  virtual int InstanceCount() const { return static_cast<int>(objects.size()); }
  virtual bool CanPush() const { return InstanceCount() + 1 < MaxInstances(); }

  virtual bool Push(const K& groupKey, V* value) {
    if (!value) return false;
    if (!CanPush()) {
      // A refused value is stored in neither index. FailedPush decides its fate, so the caller
      // should not count on the object afterwards.
      value->FailedPush();
      return false;
    }
    value->OnPush();
    objects[groupKey].push_back(value);
    // typeid of the dereferenced pointer gives the runtime class, not V, and typed pops look up
    // this key.
    cache[std::type_index(typeid(*value))].push_back(value);
    return false;
  }

  template <typename T>
  T* Pop(const K& groupKey) {
    if (!Contains(groupKey)) return nullptr;
    auto& list = objects[groupKey];
    for (size_t i = 0; i < list.size(); ++i) {
      if (T* t = dynamic_cast<T*>(list[i])) {
        // The pointer is copied first because RemoveObject erases this element and may erase the
        // whole group, leaving `list` dangling.
        V* v = list[i];
        RemoveObject(groupKey, static_cast<int>(i));
        RemoveFromCache(v, typeid(*v));
        v->Create();
        return t;
      }
    }
    return nullptr;
  }
  template <typename T>
  T* Pop() {
    return Pop<T>(Compare<T>());
  }
  template <typename T>
  T* Pop(const Compare<T>& comparer) {
    if (!ValidateForPop(typeid(T))) return nullptr;
    auto& list = cache[std::type_index(typeid(T))];
    for (size_t i = 0; i < list.size(); ++i) {
      V* v = list[i];
      // Values are filed here under their exact runtime type, so the downcast needs no check.
      T* t = static_cast<T*>(v);
      if (comparer && !comparer(t)) continue;
      auto group = objects.find(v->Group());
      if (group == objects.end()) continue;
      auto& members = group->second;
      auto at = std::find(members.begin(), members.end(), v);
      if (at != members.end()) members.erase(at);  // the key stays
      // This may erase the very list being walked, so the loop has to end here.
      RemoveFromCache(v, typeid(T));
      v->Create();
      return t;
    }
    return nullptr;
  }

  virtual bool Contains(const K& groupKey) const { return objects.count(groupKey) != 0; }
  virtual bool ValidateForPop(const std::type_info& type) const {
    auto it = cache.find(std::type_index(type));
    return it != cache.end() && !it->second.empty();
  }
  // Forgets every free value, by group and by type.
  virtual void Clear() {
    objects.clear();
    cache.clear();
  }
  virtual void RemoveObject(const K& groupKey, int idx) {
    auto it = objects.find(groupKey);
    if (it == objects.end() || idx < 0 || idx >= static_cast<int>(it->second.size())) return;
    it->second.erase(it->second.begin() + idx);
    if (it->second.empty()) objects.erase(it);
  }
  void RemoveFromCache(V* value, const std::type_info& type) {
    auto it = cache.find(std::type_index(type));
    if (it == cache.end()) return;
    auto at = std::find(it->second.begin(), it->second.end(), value);
    if (at != it->second.end()) it->second.erase(at);
    if (it->second.empty()) cache.erase(it);
  }

  std::map<K, std::vector<V*>> objects;
  std::unordered_map<std::type_index, std::vector<V*>> cache;

 private:
  int maxInstances_;
};
