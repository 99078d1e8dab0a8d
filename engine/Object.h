#pragma once
// A scene object: a name, an active flag, a layer, a tag, a Transform and its
// components. Objects are owned by the World; code keeps Ref<> handles.
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Transform;
class Scene;

class Object {
 public:
  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  std::string name;
  int layer = 0;
  std::string tag = "Untagged";

  Transform* transform() const { return transform_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  void SetActive(bool value);

  // Adds a component; its Awake and OnEnable run at once when the object is
  // active in the hierarchy.
  template <typename T, typename... Args>
  T* AddComponent(Args&&... args);
  // By registered type name; null (with a log line) when unknown.
  Component* AddComponent(const std::string& typeName);

  template <typename T> T* GetComponent() const;
  template <typename T> std::vector<T*> GetComponents() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
  template <typename T> bool TryGetComponent(T*& out) const {
    out = GetComponent<T>();
    return out != nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // Changes whenever a component is attached or removed, so callers can cache
  // facts about the component list (attaches counted, plus the list's size).
  uint64_t componentStamp() const { return (static_cast<uint64_t>(attachCount_) << 32) | components_.size(); }

  bool CompareTag(const std::string& t) const { return tag == t; }
  // Survives scene loads (with its children).
  bool persistent() const;
  // A template's master copy: never awake, never found, never in a scene.
  bool isPrototype() const { return prototype_; }
  bool destroyed() const { return !life_->alive; }
  bool pendingDestroy() const { return pendingDestroy_; }
  const std::shared_ptr<Life>& life() const { return life_; }
  uint64_t id() const { return id_; }
  // Path from the root, "Root/Child/Leaf".
  std::string path() const;

  // ---- creation and destruction ----
  static Object* Create(const std::string& name = "New Object", Transform* parent = nullptr);
  // Copies an object (a live one or a template's master copy) with its
  // children; references inside the copied hierarchy point into the copy.
  static Object* Instantiate(const Object* original, Transform* parent = nullptr);
  static Object* Instantiate(const Object* original, const Vec3& position, const Quat& rotation,
                             Transform* parent = nullptr);
  template <typename T>
    requires std::is_base_of_v<Component, T>
  static T* Instantiate(const T* original, Transform* parent = nullptr);
  // Deferred to the end of the frame (or after `delay` scaled seconds).
  static void Destroy(Object* object, float delay = 0);
  static void Destroy(Component* component);
  static void DestroyImmediate(Object* object);
  static void DontDestroyOnLoad(Object* object);

  // ---- searches, in creation order; inactive objects skipped unless asked ----
  static Object* Find(const std::string& name);
  template <typename T> static T* FindObjectOfType(bool includeInactive = false);
  template <typename T> static std::vector<T*> FindObjectsOfType(bool includeInactive = false);
  static std::vector<Object*> FindGameObjectsWithTag(const std::string& tag);

 private:
  friend class World;
  friend class Component;
  friend class Transform;
  friend class SceneLoader;
  Object();
  void AttachComponent(std::unique_ptr<Component> c, const Component::Handlers& handlers, bool runCreation);

 public:
  // For loaders and copies: attach or flag without running any handler.
  void AttachComponentNoCreation(std::unique_ptr<Component> c, const Component::Handlers& handlers) {
    AttachComponent(std::move(c), handlers, false);
  }
  void SetActiveFlagOnly(bool value) { activeSelf_ = value; }

 private:
  void SetActiveRecursive(bool becameActive);
  void CollectHierarchy(std::vector<Object*>& out) const;

  std::vector<std::unique_ptr<Component>> components_;
  Transform* transform_ = nullptr;
  std::shared_ptr<Life> life_;
  uint64_t id_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool prototype_ = false;
  bool pendingDestroy_ = false;
  int worldIndex_ = -1;
  uint32_t attachCount_ = 0;
};

// ---- component type registry (names for scene files, factories for copies) ----
struct TypeFields;  // see engine/Reflect.h
struct ComponentType {
  std::string name;
  const std::type_info* type = nullptr;
  Component* (*create)() = nullptr;
  Component::Handlers handlers;
  const struct TypeFields* fields = nullptr;  // null until described
};
const ComponentType* FindComponentType(const std::string& name);
const ComponentType* FindComponentType(const std::type_info& type);
const ComponentType& RegisterComponentType(const std::string& name, const std::type_info& type,
                                           Component* (*create)(), Component::Handlers handlers,
                                           const TypeFields* fields);

struct CloneContext;
namespace detail {
// Copies a hierarchy without waking it (loaders, templates, Instantiate).
Object* CloneHierarchy(const Object* original, Transform* parent, bool prototype, CloneContext& ctx);
std::vector<Object*>& AllObjects();  // creation order, may hold nulls
void CollectChildren(const Object* o, std::vector<Object*>& out, bool includeInactive, bool includeSelf);
void CollectParents(const Object* o, std::vector<Object*>& out, bool includeInactive);

template <typename T>
Component* CreateComponent() {
  if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
    return new T();
  } else {
    return nullptr;
  }
}
const TypeFields* FieldsOf(const std::type_info& type);
template <typename T>
const ComponentType& TypeOf();
}  // namespace detail

template <typename T, typename... Args>
T* Object::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  const ComponentType& ct = detail::TypeOf<T>();
  auto comp = std::make_unique<T>(std::forward<Args>(args)...);
  T* raw = comp.get();
  AttachComponent(std::move(comp), ct.handlers, true);
  return raw;
}

template <typename T>
T* Object::GetComponent() const {
  for (auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Object::GetComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
  return out;
}

template <typename T>
T* Object::GetComponentInChildren(bool includeInactive) const {
  std::vector<Object*> objs;
  detail::CollectChildren(this, objs, includeInactive, true);
  for (auto* o : objs)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> Object::GetComponentsInChildren(bool includeInactive) const {
  std::vector<Object*> objs;
  detail::CollectChildren(this, objs, includeInactive, true);
  std::vector<T*> out;
  for (auto* o : objs)
    for (auto* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

template <typename T>
T* Object::GetComponentInParent(bool includeInactive) const {
  std::vector<Object*> objs;
  detail::CollectParents(this, objs, includeInactive);
  for (auto* o : objs)
    if (auto* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <typename T>
std::vector<T*> Object::GetComponentsInParent(bool includeInactive) const {
  std::vector<Object*> objs;
  detail::CollectParents(this, objs, includeInactive);
  std::vector<T*> out;
  for (auto* o : objs)
    for (auto* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

template <typename T>
  requires std::is_base_of_v<Component, T>
T* Object::Instantiate(const T* original, Transform* parent) {
  if (!original) return nullptr;
  const Object* src = original->gameObject();
  // Find which component of the source this is, to return its twin.
  size_t index = 0;
  for (; index < src->components_.size(); ++index)
    if (src->components_[index].get() == original) break;
  Object* copy = Instantiate(src, parent);
  if (!copy || index >= copy->components_.size()) return nullptr;
  return dynamic_cast<T*>(copy->components_[index].get());
}

template <typename T>
T* Object::FindObjectOfType(bool includeInactive) {
  for (auto* o : detail::AllObjects()) {
    if (!o || o->prototype_ || o->pendingDestroy_) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    if (auto* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <typename T>
std::vector<T*> Object::FindObjectsOfType(bool includeInactive) {
  std::vector<T*> out;
  for (auto* o : detail::AllObjects()) {
    if (!o || o->prototype_ || o->pendingDestroy_) continue;
    if (!includeInactive && !o->activeInHierarchy()) continue;
    for (auto* t : o->GetComponents<T>()) out.push_back(t);
  }
  return out;
}

// Component's forwarding helpers.
template <typename T> T* Component::GetComponent() const { return object_->GetComponent<T>(); }
template <typename T> std::vector<T*> Component::GetComponents() const { return object_->GetComponents<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool includeInactive) const {
  return object_->GetComponentInChildren<T>(includeInactive);
}
template <typename T> std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return object_->GetComponentsInChildren<T>(includeInactive);
}
template <typename T> T* Component::GetComponentInParent() const { return object_->GetComponentInParent<T>(); }

}  // namespace engine

#include "engine/Reflect.h"
#include "engine/Transform.h"

namespace engine::detail {
template <typename T>
const ComponentType& TypeOf() {
  static const ComponentType& ct = [] () -> const ComponentType& {
    if (auto* existing = FindComponentType(typeid(T))) return *existing;
    return RegisterComponentType(std::string(), typeid(T), &CreateComponent<T>, HandlersOf<T>(),
                                 DescribedFields<T>());
  }();
  return ct;
}
}  // namespace engine::detail
