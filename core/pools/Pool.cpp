/*
 * Hands out pooled scene objects and takes them back for reuse. Init must run before Get, which
 * reuses a free object or clones a template and records it as taken. Push moves it back to the
 * free list for its exact type and subtype. Before a scene load, flagged objects still in use are
 * pushed automatically.
 */
#include "core/pools/Pool.h"

#include <algorithm>

#include <fmt/format.h>

#include "core/app/Game.h"
#include "core/util/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/World.h"

TUMBLER_ASSET(Pool);

namespace {
const bool kResetHook = [] {
  engine::World::OnReset([] {
    if (Pool::inst) Pool::inst->ResetState();
  });
  return true;
}();
}  // namespace

void Pool::Describe(engine::Fields<Pool> f) { f("templates", &Pool::templates); }

Pool::~Pool() {
  // The callback captures this, so it must be removed before the pool goes. An id of 0 means no
  // subscription.
  if (sceneLoadingId_) Game::RemoveOnBeforeSceneLoading(sceneLoadingId_);
  if (inst == this) inst = nullptr;
}

void Pool::Init() {
  inst = this;
  ResetState();
  // A repeated Init replaces the old subscription, so the callback is not run twice.
  if (sceneLoadingId_) Game::RemoveOnBeforeSceneLoading(sceneLoadingId_);
  sceneLoadingId_ = Game::AddOnBeforeSceneLoading([this] { OnBeforeSceneLoading(); });
}

void Pool::ResetState() {
  free_objects.clear();
  // lastList_ points into free_objects, so it must be dropped along with the map's contents.
  lastList_ = nullptr;
  lastType_ = nullptr;
  taken_objects.clear();
  taken_objects.reserve(2048);
}

PoolObject* Pool::Get(const std::type_info& type, const std::string& subtype, engine::Transform* parent) {
  if (!inst) {
    Log::Error("Pool is not initialised");
    return nullptr;
  }
  return inst->GetImpl(type, subtype, parent);
}

Pool::FreeList* Pool::FindFreeList(const std::type_info& type, const std::string& subtype, bool create) {
  // Compares the type_info address; a miss here only costs the full lookup below.
  if (lastList_ && lastType_ == &type && lastSubtype_ == subtype) return lastList_;
  FreeList* found = nullptr;
  if (create) {
    found = &free_objects[std::type_index(type)][subtype];
  } else {
    auto group = free_objects.find(std::type_index(type));
    if (group == free_objects.end()) return nullptr;
    auto list = group->second.find(subtype);
    if (list == group->second.end()) return nullptr;
    found = &list->second;
  }
  lastType_ = &type;
  lastSubtype_ = subtype;
  lastList_ = found;
  return found;
}

PoolObject* Pool::GetImpl(const std::type_info& type, const std::string& subtype, engine::Transform* parent) {
  auto& list = *FindFreeList(type, subtype, true);
  PoolObject* obj = nullptr;
  // Free objects destroyed behind the pool's back are skipped.
  while (!list.empty() && !obj) {
    // The oldest free object goes first: with A then B pushed, A is reused.
    obj = list.front().get();
    list.erase(list.begin());
  }
  PoolObject* tmpl = nullptr;
  for (auto& t : templates) {
    PoolObject* p = t.get();
    // An exact type match, so a template of a derived class does not serve a request for its base.
    if (p && typeid(*p) == type && p->pool_object_subtype == subtype) {
      tmpl = p;
      break;
    }
  }
  if (!obj) {
    if (!tmpl) {
      Log::Error(fmt::format("Can't find PoolObject '{}:{}' prefab", engine::SimpleTypeName(type), subtype));
      return nullptr;
    }
    obj = engine::Object::Instantiate<PoolObject>(tmpl);
    if (!obj) return nullptr;
    engine::Object::DontDestroyOnLoad(obj->gameObject());
  }
  obj->inPool_ = false;
  taken_objects.push_back(obj);
  obj->transform()->SetParent(parent, false);
  if (tmpl) {
    // A reused object may come back moved or scaled, so the template's local pose is restored
    // under the new parent before OnPop runs.
    obj->transform()->set_localPosition(tmpl->transform()->localPosition());
    obj->transform()->set_localRotation(tmpl->transform()->localRotation());
    obj->transform()->set_localScale(tmpl->transform()->localScale());
  }
  obj->OnPop();
  return obj;
}

void Pool::Push(PoolObject* obj) {
  if (!obj) return;
  // Only Get creates lists, so an object is refused until its type and subtype have been requested
  // since the last reset.
  FreeList* list = FindFreeList(typeid(*obj), obj->pool_object_subtype, false);
  if (!list) {
    if (!free_objects.count(std::type_index(typeid(*obj))))
      Log::Error("Can't find PoolObject group!");
    else
      Log::Error("Can't find PoolObject subtype list!");
    return;
  }
  // One object is never handed to two users.
  if (obj->inPool_) {
    Log::Error(fmt::format("PoolObject '{}' is already in the pool!", obj->name()));
    return;
  }
  obj->OnPush();
  // Marked again because Get may have parented the object into a scene since its creation.
  engine::Object::DontDestroyOnLoad(obj->gameObject());
  obj->inPool_ = true;
  list->push_back(obj);
  // Drop this entry, and any destroyed ones met on the way.
  for (size_t i = taken_objects.size(); i-- > 0;) {
    PoolObject* t = taken_objects[i].get();
    if (t == obj) {
      taken_objects.erase(taken_objects.begin() + static_cast<long>(i));
      break;
    }
    if (!t) taken_objects.erase(taken_objects.begin() + static_cast<long>(i));
  }
}

void Pool::OnBeforeSceneLoading() {
  for (size_t i = taken_objects.size(); i-- > 0;) {
    // Push can remove several entries, for instance when OnPush returns other objects. If five
    // entries shrink to two at index 4, indices 3 and 2 are skipped and the walk resumes at 1.
    if (i >= taken_objects.size()) continue;
    PoolObject* t = taken_objects[i].get();
    if (!t) {
      taken_objects.erase(taken_objects.begin() + static_cast<long>(i));
      continue;
    }
    if (t->push_before_scene_change) Push(t);
  }
}
