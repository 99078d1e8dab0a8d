/*
 * Hands out scene objects by template, reusing an idle one where possible and copying the template
 * otherwise. The group key is the template object's name, and copies are given that same name, so
 * a later push files them where the next PopOrCreate for the template looks. Storage and the group
 * cap belong to the inner PoolManager, which exists only after OnCreated; pool calls made earlier
 * would go through a null pointer.
 */
#pragma once
// Pool of scene objects (sound players, particles) grouped by template name.
#include <map>
#include <memory>
#include <string>

#include "core/pools/PoolManager.h"
#include "core/pools/ScenePoolObject.h"
#include "core/app/SinglentonComponent.h"
#include "engine/Object.h"
#include "engine/Transform.h"

class ScenePoolManager : public SinglentonComponent<ScenePoolManager> {
 public:
  int maxInstanceCount = 32;
  std::unique_ptr<PoolManager<std::string, ScenePoolObject>> poolManager;

  void OnCreated() override {
    SinglentonComponent<ScenePoolManager>::OnCreated();
    // The cap is read once here, so changing maxInstanceCount later does not affect the pool.
    poolManager = std::make_unique<PoolManager<std::string, ScenePoolObject>>(maxInstanceCount);
  }

  virtual bool CanPush() { return poolManager->CanPush(); }
  virtual bool Push(const std::string& groupKey, ScenePoolObject* obj) { return poolManager->Push(groupKey, obj); }

  template <typename T>
  T* PopOrCreate(T* tmpl) {
    return PopOrCreate<T>(tmpl, engine::Vec3(0, 0, 0), engine::Quat());
  }
  template <typename T>
  T* PopOrCreate(T* tmpl, const engine::Vec3& position, const engine::Quat& rotation) {
    if (!tmpl) return nullptr;
    std::string group = tmpl->Group();
    T* value = Pop<T>(group);
    if (!value) return CreateObject<T>(tmpl, position, rotation);
    // Create has already run inside Pop, so a reused object is woken before it is moved to its new
    // place.
    value->SetTransform(position, rotation);
    return value;
  }
  virtual ScenePoolObject* Pop(const std::string& groupKey) { return Pop<ScenePoolObject>(groupKey); }
  template <typename T>
  T* Pop() {
    return poolManager->template Pop<T>();
  }
  template <typename T>
  T* Pop(const typename PoolManager<std::string, ScenePoolObject>::template Compare<T>& comparer) {
    return poolManager->template Pop<T>(comparer);
  }
  template <typename T>
  T* Pop(const std::string& groupKey) {
    return poolManager->template Pop<T>(groupKey);
  }
  virtual bool Contains(const std::string& groupKey) { return poolManager->Contains(groupKey); }
  // Idle objects are forgotten, not destroyed, and the made counts are kept.
  virtual void Clear() { poolManager->Clear(); }

  template <typename T>
  T* CreateObject(T* tmpl, const engine::Vec3& position, const engine::Quat& rotation) {
    engine::Object* copy = engine::Object::Instantiate(tmpl->gameObject(), position, rotation);
    if (!copy) return nullptr;
    T* value = copy->GetComponent<T>();
    // The copy must carry the template's name exactly, since Group() reads it; under another name
    // it would be pushed into a group that no request for this template searches.
    copy->name = tmpl->gameObject()->name;
    ++madeCounts_[copy->name];
    return value;
  }
  // Copies made for a group so far: steady once reuse keeps up with demand.
  int MadeCount(const std::string& groupKey) const {
    auto it = madeCounts_.find(groupKey);
    return it == madeCounts_.end() ? 0 : it->second;
  }

 private:
  std::map<std::string, int> madeCounts_;
};
