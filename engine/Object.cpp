/*
 * Runs the life of scene objects and keeps the registry that tells how to make their components. A
 * change of active state walks down the tree and has the current World awaken, enable or disable
 * components; creation, destruction and searches go through that World too. Copies are built in
 * passes, first bare objects, then components, then fields, and are woken only afterwards, so
 * their handlers don't run on half-filled components. The registry is guarded by its own lock,
 * while the object code here takes none.
 */
#include "engine/Object.h"

#include <algorithm>
#include <mutex>
#include <unordered_map>

#include "engine/Log.h"
#include "engine/Reflect.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeName.h"
#include "engine/World.h"

namespace engine {

// ---------- component type registry ----------
namespace {
// The vector owns the entries and both maps point at them. Each entry has its own allocation, so
// its address holds when the vector grows, and callers may keep the pointer after the lock is
// released.
struct TypeRegistry {
  std::vector<std::unique_ptr<ComponentType>> types;
  std::unordered_map<std::string, ComponentType*> byName;
  std::unordered_map<std::type_index, ComponentType*> byType;
  std::recursive_mutex mutex;
};
// Created on first use, so static initialisers in other files can register types in any order. It
// is never deleted, which keeps lookups valid during static destruction.
TypeRegistry& Types() {
  static TypeRegistry* r = new TypeRegistry();
  return *r;
}
}  // namespace

const ComponentType* FindComponentType(const std::string& name) {
  auto& r = Types();
  std::lock_guard l(r.mutex);
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

// Matches the exact type only: a class derived from a registered one isn't found through its base.
const ComponentType* FindComponentType(const std::type_info& type) {
  auto& r = Types();
  std::lock_guard l(r.mutex);
  auto it = r.byType.find(std::type_index(type));
  return it == r.byType.end() ? nullptr : it->second;
}

// The first registration of a type wins; a later one gets the existing entry back and its other
// arguments are ignored. The check runs under the same lock as the insert, so two threads can't
// both add the type.
const ComponentType& RegisterComponentType(const std::string& name, const std::type_info& type,
                                           Component* (*create)(), Component::Handlers handlers,
                                           const TypeFields* fields) {
  auto& r = Types();
  std::lock_guard l(r.mutex);
  auto it = r.byType.find(std::type_index(type));
  if (it != r.byType.end()) return *it->second;
  auto ct = std::make_unique<ComponentType>();
  ct->name = name.empty() ? SimpleTypeName(type) : name;
  ct->type = &type;
  ct->create = create;
  ct->handlers = handlers;
  ct->fields = fields;
  ComponentType* raw = ct.get();
  r.types.push_back(std::move(ct));
  r.byType[std::type_index(type)] = raw;
  // emplace leaves a name that is already taken with its first owner. The newer type can then be
  // found by type but not by that name.
  r.byName.emplace(raw->name, raw);
  return *raw;
}

namespace detail {

const ComponentType& NameComponentType(const ComponentType& ct, const std::string& name) {
  auto& r = Types();
  std::lock_guard l(r.mutex);
  auto* mut = const_cast<ComponentType*>(&ct);
  if (mut->name != name) {
    auto old = r.byName.find(mut->name);
    // Removes the old key only if it leads to this type, since another type may own that name.
    if (old != r.byName.end() && old->second == mut) r.byName.erase(old);
    mut->name = name;
  }
  // Unlike registration, an explicit name replaces whichever type held it before.
  r.byName[name] = mut;
  return ct;
}

std::vector<Object*>& AllObjects() {
  static std::vector<Object*> empty;
  World* w = World::current();
  return w ? w->objects() : empty;
}

// Collects depth first, parents before children. An inactive start yields nothing unless it is a
// prototype. For children activeSelf is enough, because their ancestors have already passed.
void CollectChildren(const Object* o, std::vector<Object*>& out, bool includeInactive, bool includeSelf) {
  if (!includeInactive && !o->activeInHierarchy() && !o->isPrototype()) return;
  if (includeSelf) out.push_back(const_cast<Object*>(o));
  for (auto* c : o->transform()->children()) {
    Object* co = c->gameObject();
    if (!includeInactive && !co->activeSelf()) continue;
    CollectChildren(co, out, includeInactive, true);
  }
}

// Starts with the object itself. Inactive objects are skipped without ending the walk: from a leaf
// below an inactive middle object, an active root is still collected.
void CollectParents(const Object* o, std::vector<Object*>& out, bool includeInactive) {
  for (Transform* t = o->transform(); t; t = t->parent()) {
    Object* po = t->gameObject();
    if (!includeInactive && !po->activeInHierarchy() && !po->isPrototype()) continue;
    out.push_back(po);
  }
}

std::shared_ptr<Life> LifeOfObject(const Object* o) { return o->life(); }
std::shared_ptr<Life> LifeOfComponent(const Component* c) { return c->life(); }
const std::shared_ptr<Life>& ImmortalLife() {
  static const std::shared_ptr<Life> life = std::make_shared<Life>();
  return life;
}

Object* ObjectOf(const Component* c) { return c ? c->gameObject() : nullptr; }
bool IsTransform(const Component* c) { return dynamic_cast<const Transform*>(c) != nullptr; }

Component* FindComponentOn(Object* o, const std::function<bool(Component*)>& match) {
  for (auto& c : o->components())
    if (match(c.get())) return c.get();
  return nullptr;
}

const TypeFields* FieldsOf(const std::type_info& type) {
  auto* ct = FindComponentType(type);
  return ct ? ct->fields : nullptr;
}

}  // namespace detail

// ---------- Object ----------
Object::Object() : life_(std::make_shared<Life>()) {}

// Every life flag is cleared before the first component is destroyed, so a component destructor
// that checks another part of this object already finds it dead.
Object::~Object() {
  life_->alive = false;
  for (auto& c : components_) c->life_->alive = false;
  // Transform first in the list; destroy the rest before it.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
}

bool Object::activeInHierarchy() const {
  for (const Transform* t = transform_; t; t = t->parent())
    if (!t->gameObject()->activeSelf_) return false;
  return true;
}

// Read from the root each time, so moving an object under another root can change the answer.
bool Object::persistent() const { return transform_->root()->gameObject()->persistent_; }

std::string Object::path() const {
  std::string p = name;
  for (Transform* t = transform_->parent(); t; t = t->parent()) p = t->gameObject()->name + "/" + p;
  return p;
}

// Handlers run only if the effective state changes. Below an inactive parent just the flag is
// stored, and it takes effect when the parent is switched on.
void Object::SetActive(bool value) {
  if (activeSelf_ == value) return;
  bool was = activeInHierarchy();
  activeSelf_ = value;
  bool now = activeInHierarchy();
  if (was != now && !prototype_) SetActiveRecursive(now);
}

void Object::SetActiveRecursive(bool becameActive) {
  World* w = World::current();
  if (!w || prototype_) return;
  if (becameActive) {
    // Parents first; only the subtree whose own flags are on.
    std::vector<Component*> comps;
    // Works on a snapshot, because a handler may add components and reallocate the list. Those
    // additions are woken by AttachComponent.
    for (auto& c : components_) comps.push_back(c.get());
    for (auto* c : comps) {
      // Checked again for each component, since an earlier handler may have switched the object
      // off or queued this component for destruction.
      if (c->pendingDestroy_ || !activeInHierarchy()) continue;
      if (!c->awakened_) w->Awaken(c);
      else if (c->enabled_ && !c->onEnableCalled_) w->Enable(c);
    }
    // auto makes a copy, so handlers can reparent children during the loop. It is taken after this
    // object's own components have run and so includes children they created.
    auto children = transform_->children();
    for (auto* ch : children)
      if (ch->gameObject()->activeSelf_ && activeInHierarchy()) ch->gameObject()->SetActiveRecursive(true);
  } else {
    std::vector<Component*> comps;
    for (auto& c : components_) comps.push_back(c.get());
    for (auto* c : comps) {
      w->Disable(c);
      w->StopRoutinesOf(c);
    }
    auto children = transform_->children();
    for (auto* ch : children)
      if (ch->gameObject()->activeSelf_) ch->gameObject()->SetActiveRecursive(false);
  }
}

// The owner and handlers are set before Awaken, which may run code that uses them. On an inactive
// object the component stays asleep until SetActiveRecursive finds it not yet awakened.
void Object::AttachComponent(std::unique_ptr<Component> c, const Component::Handlers& handlers, bool runCreation) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->handlers_ = handlers;
  components_.push_back(std::move(c));
  // Keeps componentStamp() changing when the size doesn't: removing one of three components and
  // adding another leaves the size at 3 but raises this count.
  ++attachCount_;
  if (runCreation && !prototype_ && activeInHierarchy()) {
    if (World* w = World::current()) w->Awaken(raw);
  }
}

Component* Object::AddComponent(const std::string& typeName) {
  const ComponentType* ct = FindComponentType(typeName);
  if (!ct || !ct->create) {
    LogError("Unknown component type '" + typeName + "'");
    return nullptr;
  }
  std::unique_ptr<Component> c(ct->create());
  Component* raw = c.get();
  AttachComponent(std::move(c), ct->handlers, true);
  return raw;
}

// Parents come before children and, unlike in CollectChildren, inactive objects are included.
void Object::CollectHierarchy(std::vector<Object*>& out) const {
  out.push_back(const_cast<Object*>(this));
  for (auto* c : transform_->children()) c->gameObject()->CollectHierarchy(out);
}

Object* Object::Create(const std::string& name, Transform* parent) {
  World* w = World::current();
  if (!w) {
    LogError("No world to create '" + name + "' in");
    return nullptr;
  }
  // A child made below a prototype becomes a prototype too, so it isn't woken as a live object.
  return w->NewObject(name, parent, parent && parent->gameObject()->isPrototype());
}

void Object::Destroy(Object* object, float delay) {
  if (!object) return;
  if (World* w = World::current()) w->QueueDestroy(object, delay);
}

void Object::Destroy(Component* component) {
  if (!component) return;
  // transform_ would otherwise dangle, and path(), persistent() and the hierarchy walks all
  // dereference it.
  if (dynamic_cast<Transform*>(component)) {
    LogError("Destroying the transform component is not allowed; destroy the object instead");
    return;
  }
  if (World* w = World::current()) w->QueueDestroy(component);
}

void Object::DestroyImmediate(Object* object) {
  if (!object) return;
  if (World* w = World::current()) w->DestroyNow(object);
}

void Object::DontDestroyOnLoad(Object* object) {
  if (!object) return;
  // Marks the root, so the whole tree persists, including siblings of the given object.
  object->transform()->root()->gameObject()->persistent_ = true;
}

// "A/B/C" is split at the first slash: the first active object named A is found, then B/C is
// looked up below it. A needn't be a root, and if the lookup below it fails, no other A is tried.
Object* Object::Find(const std::string& name) {
  if (name.find('/') != std::string::npos) {
    auto slash = name.find('/');
    Object* root = Find(name.substr(0, slash));
    if (!root) return nullptr;
    Transform* t = root->transform()->Find(name.substr(slash + 1));
    return t && t->gameObject()->activeInHierarchy() ? t->gameObject() : nullptr;
  }
  for (auto* o : detail::AllObjects())
    if (o && !o->pendingDestroy_ && o->name == name && o->activeInHierarchy()) return o;
  return nullptr;
}

std::vector<Object*> Object::FindGameObjectsWithTag(const std::string& tag) {
  std::vector<Object*> out;
  for (auto* o : detail::AllObjects())
    if (o && !o->pendingDestroy_ && o->tag == tag && o->activeInHierarchy()) out.push_back(o);
  return out;
}

// ---------- copies ----------
namespace detail {

// Needs a current World, which the caller must check. Fills ctx with a map from each source object
// and component to its copy.
Object* CloneHierarchy(const Object* original, Transform* parent, bool prototype, CloneContext& ctx) {
  World* w = World::current();
  std::vector<std::pair<const Object*, Object*>> pairs;
  std::function<Object*(const Object*, Transform*)> build = [&](const Object* src, Transform* p) -> Object* {
    Object* dst = w->NewObject(src->name, p, prototype);
    dst->layer = src->layer;
    dst->tag = src->tag;
    dst->SetActiveFlagOnly(src->activeSelf());
    Transform* st = src->transform();
    dst->transform()->SetLocalPositionAndRotation(st->localPosition(), st->localRotation());
    dst->transform()->set_localScale(st->localScale());
    ctx.objects[src] = dst;
    // Entered here because the component passes start at index 1 and skip the transform, which
    // NewObject has already supplied.
    ctx.components[src->transform()] = dst->transform();
    pairs.emplace_back(src, dst);
    for (auto* ch : st->children()) build(ch->gameObject(), dst->transform());
    return dst;
  };
  Object* root = build(original, parent);
  for (auto& [src, dst] : pairs) {
    for (size_t i = 1; i < src->components().size(); ++i) {
      const Component* sc = src->components()[i].get();
      const ComponentType* ct = FindComponentType(typeid(*sc));
      Component* c = ct && ct->create ? ct->create() : nullptr;
      // A component that can't be made is logged and left out. It gets no entry in ctx, so the
      // field pass skips it as well.
      if (!c) {
        LogError("Can't copy component " + SimpleTypeNameOf(*sc) + " of '" + src->name + "'");
        continue;
      }
      ctx.components[sc] = c;
      c->set_enabled_flag_only(sc->enabled());
      dst->AttachComponentNoCreation(std::unique_ptr<Component>(c), ct->handlers);
    }
  }
  // Runs only after all components exist, so a reference to one later in the hierarchy can already
  // be mapped to its copy.
  for (auto& [src, dst] : pairs) {
    for (size_t i = 1; i < src->components().size(); ++i) {
      const Component* sc = src->components()[i].get();
      auto it = ctx.components.find(sc);
      if (it == ctx.components.end()) continue;
      const ComponentType* ct = FindComponentType(typeid(*sc));
      if (ct && ct->fields) ct->fields->Copy(it->second, sc, ctx);
    }
  }
  return root;
}

}  // namespace detail

Object* Object::Instantiate(const Object* original, Transform* parent) {
  World* w = World::current();
  if (!original || !w) {
    LogError("Instantiate of a missing object");
    return nullptr;
  }
  if (original->destroyed()) {
    LogError("Instantiate of a destroyed object");
    return nullptr;
  }
  CloneContext ctx;
  // Built detached and inactive, so nothing wakes before every field is copied.
  bool rootActive = original->activeSelf_;
  Object* root = detail::CloneHierarchy(original, nullptr, false, ctx);
  // Keeps the copy inactive while it is attached to the parent. The flag is then restored
  // directly, and the hierarchy is woken once, provided the parent chain is active.
  root->activeSelf_ = false;
  if (parent) root->transform()->SetParent(parent, false);
  root->activeSelf_ = rootActive;
  if (root->activeInHierarchy()) w->AwakenHierarchy(root);
  return root;
}

Object* Object::Instantiate(const Object* original, const Vec3& position, const Quat& rotation, Transform* parent) {
  World* w = World::current();
  if (!original || !w) return Instantiate(original, parent);
  // Place before waking so Awake sees the final pose.
  bool active = original->activeSelf_;
  // Clears the flag on the original so that the copy comes out inactive and can be posed first.
  // The write bypasses SetActive, so the original's handlers don't run.
  const_cast<Object*>(original)->activeSelf_ = false;
  Object* o = Instantiate(original, parent);
  const_cast<Object*>(original)->activeSelf_ = active;
  if (!o) return nullptr;
  o->transform()->SetPositionAndRotation(position, rotation);
  // Wakes the posed copy if the original was active. If it wasn't, the flag already matches and
  // the call does nothing.
  o->SetActive(active);
  return o;
}

}  // namespace engine
