/*
 * Turns lists of member pointers into type-erased functions that read, write and copy a field
 * through a void pointer. Describe feeds a Fields<T> builder, which stores one FieldInfo per name
 * in a TypeFields, and DescribedFields<T> keeps the finished list. Each closure casts the object
 * back to T and passes the member to the FieldIO chosen by its type, which recurses for vectors
 * and records. Reading has two phases: plain values are set at once, while scene paths are queued
 * in LoadContext::fixups, which the caller runs once the objects exist.
 */
#pragma once
// Field registration: each component or data-asset type lists its fields once,
//   static void Describe(engine::Fields<MyType> f) { f("speed", &MyType::speed)("target", &MyType::target); }
// and scene files, templates, copies and the editor all follow from it.
// A derived type calls its base's Describe with the same f. Object references
// are paths in the document ("Canvas/Panel"); "@path" names a template.
#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

class Object;
class Component;
class Asset;
using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

struct LoadContext {
  // Objects of the document being read, for resolving paths.
  std::vector<Object*> roots;
  std::string where;  // file name, for error messages
  // Each entry holds the address of a Ref and of this context, so neither may move or be destroyed
  // before the entries have run.
  std::vector<std::function<void()>> fixups;
  Object* ResolveObject(const std::string& path) const;
  void Warn(const std::string& what) const;
};

// Pairs originals with their copies. Both maps need to be complete before fields are copied,
// because a target without an entry is taken to lie outside the cloned tree.
struct CloneContext {
  std::unordered_map<const Object*, Object*> objects;
  std::unordered_map<const Component*, Component*> components;
  Object* Map(const Object* o) const {
    auto it = objects.find(o);
    // An outside target is kept as it is, so original and copy then refer to the same object. The
    // const_cast is needed because the map is keyed by const pointers while references are not
    // const.
    return it == objects.end() ? const_cast<Object*>(o) : it->second;
  }
  Component* Map(const Component* c) const {
    auto it = components.find(c);
    return it == components.end() ? const_cast<Component*>(c) : it->second;
  }
};

struct SaveContext {
  const Object* root = nullptr;  // references are written relative to it
};

struct FieldInfo {
  std::string name;
  std::function<void(void*, const Json&, LoadContext&)> read;
  std::function<void(const void*, Json&, const SaveContext&)> write;
  std::function<void(void*, const void*, CloneContext&)> copy;
};

struct TypeFields {
  std::vector<FieldInfo> fields;
  const FieldInfo* Find(const std::string& name) const {
    for (auto& f : fields)
      if (f.name == name) return &f;
    return nullptr;
  }
  void Read(void* obj, const Json& j, LoadContext& ctx) const;
  void Write(const void* obj, Json& j, const SaveContext& ctx) const;
  void Copy(void* dst, const void* src, CloneContext& ctx) const;
};

template <typename T> class Fields;

// A type that only inherits Describe also qualifies, since Fields<T> converts to the Fields of its
// base.
template <typename T>
concept Described = requires(Fields<T> f) { T::Describe(f); };

namespace detail {
Object* ResolveResourceObject(const std::string& path);
std::string PathOf(const Object* target, const Object* root);
Asset* LoadAssetUntyped(const std::string& path, const std::type_info& type);
std::string AssetPath(const Asset* a);
Object* ObjectOf(const Component* c);
bool IsTransform(const Component* c);
Component* FindComponentOn(Object* o, const std::function<bool(Component*)>& match);

template <typename T> struct IsRef : std::false_type {};
template <typename T> struct IsRef<Ref<T>> : std::true_type { using type = T; };
template <typename T> struct IsVector : std::false_type {};
template <typename T, typename A> struct IsVector<std::vector<T, A>> : std::true_type { using type = T; };
template <typename T> struct IsStringMap : std::false_type {};
template <typename V> struct IsStringMap<std::map<std::string, V>> : std::true_type { using type = V; };
}  // namespace detail

// How one field kind reads, writes and copies itself.
template <typename M, typename Enable = void>
struct FieldIO {
  // Covers numbers, strings and whatever else the JSON library converts by itself. A value of the
  // wrong kind throws, and TypeFields::Read turns that into a warning.
  static void Read(M& m, const Json& j, LoadContext&) { m = j.get<M>(); }
  static void Write(const M& m, Json& j, const SaveContext&) { j = m; }
  static void Copy(M& dst, const M& src, CloneContext&) { dst = src; }
};

template <>
struct FieldIO<Vec2> {
  static void Read(Vec2& v, const Json& j, LoadContext&) {
    // at() throws when the array is too short, whereas operator[] on a const array would be
    // undefined there.
    v = {j.at(0).get<float>(), j.at(1).get<float>()};
  }
  static void Write(const Vec2& v, Json& j, const SaveContext&) { j = Json::array({v.x, v.y}); }
  static void Copy(Vec2& d, const Vec2& s, CloneContext&) { d = s; }
};

template <>
struct FieldIO<Vec3> {
  static void Read(Vec3& v, const Json& j, LoadContext&) {
    v = {j.at(0).get<float>(), j.at(1).get<float>(), j.size() > 2 ? j.at(2).get<float>() : 0.0f};
  }
  static void Write(const Vec3& v, Json& j, const SaveContext&) { j = Json::array({v.x, v.y, v.z}); }
  static void Copy(Vec3& d, const Vec3& s, CloneContext&) { d = s; }
};

template <>
struct FieldIO<Quat> {
  // Euler degrees [x, y, z] or a quaternion [x, y, z, w].
  static void Read(Quat& q, const Json& j, LoadContext&) {
    // The element count picks the format. Write emits four numbers, so a saved rotation comes back
    // through this branch and not through the Euler one.
    if (j.size() == 4)
      q = Quat{j[0].get<float>(), j[1].get<float>(), j[2].get<float>(), j[3].get<float>()}.normalized();
    else
      q = Quat::Euler(j.at(0).get<float>(), j.at(1).get<float>(), j.at(2).get<float>());
  }
  static void Write(const Quat& q, Json& j, const SaveContext&) { j = Json::array({q.x, q.y, q.z, q.w}); }
  static void Copy(Quat& d, const Quat& s, CloneContext&) { d = s; }
};

template <>
struct FieldIO<Color> {
  // "#RRGGBB[AA]" or [r, g, b(, a)] in 0..1.
  static void Read(Color& c, const Json& j, LoadContext& ctx);
  static void Write(const Color& c, Json& j, const SaveContext&) { j = Json::array({c.r, c.g, c.b, c.a}); }
  static void Copy(Color& d, const Color& s, CloneContext&) { d = s; }
};

template <typename M>
struct FieldIO<M, std::enable_if_t<std::is_enum_v<M>>> {
  static void Read(M& m, const Json& j, LoadContext&) {
    m = static_cast<M>(j.get<std::underlying_type_t<M>>());
  }
  static void Write(const M& m, Json& j, const SaveContext&) { j = static_cast<std::underlying_type_t<M>>(m); }
  static void Copy(M& d, const M& s, CloneContext&) { d = s; }
};

// Ref<T> to a scene object or component: a path in the document, or "@template".
template <typename T>
struct FieldIO<Ref<T>> {
  static T* FromObject(Object* o);
  static void Read(Ref<T>& r, const Json& j, LoadContext& ctx) {
    if (j.is_null()) {
      r.reset();
      return;
    }
    std::string path = j.get<std::string>();
    if (path.empty()) {
      r.reset();
      return;
    }
    // Templates are not part of the document being read, so they can be resolved now:
    // "@GameManager" loads the template "GameManager".
    if (path[0] == '@') {
      r = FromObject(detail::ResolveResourceObject(path.substr(1)));
      if (!r) ctx.Warn("missing template '" + path.substr(1) + "'");
      return;
    }
    // The target may come later in the document, so only the place to store it is remembered. The
    // path is captured by value because the local string is gone when the fixup runs.
    Ref<T>* slot = &r;
    const LoadContext* c = &ctx;
    ctx.fixups.push_back([slot, path, c] {
      Object* o = c->ResolveObject(path);
      *slot = FromObject(o);
      if (!*slot) c->Warn("unresolved reference '" + path + "'");
    });
  }
  static void Write(const Ref<T>& r, Json& j, const SaveContext& ctx);
  static void Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx);
};

// Data assets are loaded by resource path and live for the whole run.
template <typename T>
struct FieldIO<T*, std::enable_if_t<std::is_base_of_v<Asset, T>>> {
  static void Read(T*& p, const Json& j, LoadContext& ctx) {
    if (j.is_null() || j.get<std::string>().empty()) {
      p = nullptr;
      return;
    }
    // An asset of an unrelated class fails the cast and is reported in the same way as a missing
    // one.
    p = dynamic_cast<T*>(detail::LoadAssetUntyped(j.get<std::string>(), typeid(T)));
    if (!p) ctx.Warn("missing asset '" + j.get<std::string>() + "'");
  }
  static void Write(T* const& p, Json& j, const SaveContext&) {
    j = p ? Json(detail::AssetPath(p)) : Json(nullptr);
  }
  // Only the pointer is copied: clones share the asset, so a change made through one is seen by
  // all.
  static void Copy(T*& d, T* const& s, CloneContext&) { d = s; }
};

template <typename E>
struct FieldIO<std::vector<E>> {
  static void Read(std::vector<E>& v, const Json& j, LoadContext& ctx) {
    // Clearing first means that a value which is not an array leaves the vector empty, and that
    // elements start from E's defaults instead of their earlier contents.
    v.clear();
    if (!j.is_array()) return;
    // The full size is set before any element is read. Growing the vector step by step would move
    // its elements and leave queued fixups pointing at freed Refs.
    v.resize(j.size());
    for (size_t i = 0; i < j.size(); ++i) FieldIO<E>::Read(v[i], j[i], ctx);
  }
  static void Write(const std::vector<E>& v, Json& j, const SaveContext& ctx) {
    j = Json::array();
    for (auto& e : v) {
      Json ej;
      FieldIO<E>::Write(e, ej, ctx);
      j.push_back(std::move(ej));
    }
  }
  static void Copy(std::vector<E>& d, const std::vector<E>& s, CloneContext& ctx) {
    d.resize(s.size());
    for (size_t i = 0; i < s.size(); ++i) FieldIO<E>::Copy(d[i], s[i], ctx);
  }
};

// Plain records with their own Describe.
template <typename S>
struct FieldIO<S, std::enable_if_t<Described<S> && !std::is_base_of_v<Component, S> &&
                                   !std::is_base_of_v<Asset, S>>> {
  // Looked up at each call, not while a field list is being built, so a record may hold a vector
  // of its own type without the list's construction re-entering itself.
  static const TypeFields& TF();
  static void Read(S& s, const Json& j, LoadContext& ctx) { TF().Read(&s, j, ctx); }
  static void Write(const S& s, Json& j, const SaveContext& ctx) { TF().Write(&s, j, ctx); }
  static void Copy(S& d, const S& s, CloneContext& ctx) { TF().Copy(&d, &s, ctx); }
};

// Builder passed to Describe by value. Copies and base conversions all append to the same
// TypeFields, which must outlive the Describe call but is not touched by the stored closures.
template <typename T>
class Fields {
 public:
  using Cast = std::function<T*(void*)>;
  Fields(TypeFields& out, Cast cast) : out_(&out), cast_(std::move(cast)) {}

  template <typename M>
  Fields& operator()(const char* name, M T::*member) {
    // The closures outlive this builder, so they capture a copy of the cast and not this.
    Cast cast = cast_;
    FieldInfo fi;
    fi.name = name;
    fi.read = [cast, member](void* obj, const Json& j, LoadContext& ctx) {
      FieldIO<M>::Read(cast(obj)->*member, j, ctx);
    };
    fi.write = [cast, member](const void* obj, Json& j, const SaveContext& ctx) {
      // Cast takes a mutable pointer, so constness is dropped for the cast alone; FieldIO::Write
      // receives the member as const.
      FieldIO<M>::Write(cast(const_cast<void*>(obj))->*member, j, ctx);
    };
    fi.copy = [cast, member](void* dst, const void* src, CloneContext& ctx) {
      FieldIO<M>::Copy(cast(dst)->*member, cast(const_cast<void*>(src))->*member, ctx);
    };
    // A derived type may re-describe a base field; the last one wins.
    for (auto& existing : out_->fields)
      if (existing.name == fi.name) {
        // The new entry takes the old one's place in the list. To override a base field, a derived
        // type must call the base's Describe before registering its own.
        existing = std::move(fi);
        return *this;
      }
    out_->fields.push_back(std::move(fi));
    return *this;
  }

  // Lets a derived type's Fields be passed to its base's Describe.
  template <typename B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
  operator Fields<B>() const {
    Cast cast = cast_;
    // Goes from void* to T* and only then to B*. With multiple inheritance B may sit at an offset
    // inside T, and a direct cast from void* would miss that adjustment.
    return Fields<B>(*out_, [cast](void* p) -> B* { return static_cast<B*>(cast(p)); });
  }

 private:
  TypeFields* out_;
  Cast cast_;
};

// The described fields of T, built once; null for types without Describe.
template <typename T>
const TypeFields* DescribedFields() {
  if constexpr (Described<T>) {
    static const TypeFields tf = [] {
      TypeFields out;
      // The void pointer is cast straight to T, so callers of this list must pass the address of a
      // T, not that of a base lying at another offset.
      T::Describe(Fields<T>(out, [](void* p) { return static_cast<T*>(p); }));
      return out;
    }();
    return &tf;
  } else {
    return nullptr;
  }
}

// Fills a record outside any scene document. Fields absent from the JSON keep the values s came
// with, so defaults can be set beforehand.
template <typename S>
  requires Described<S>
void ReadRecord(S& s, const Json& j) {
  LoadContext ctx;
  DescribedFields<S>()->Read(&s, j, ctx);
}

template <typename S>
  requires Described<S>
Json WriteRecord(const S& s) {
  // Starting from an object makes a record without fields come out as {} and not as null.
  Json j = Json::object();
  DescribedFields<S>()->Write(&s, j, SaveContext{});
  return j;
}

template <typename S>
const TypeFields& FieldIO<S, std::enable_if_t<Described<S> && !std::is_base_of_v<Component, S> &&
                                              !std::is_base_of_v<Asset, S>>>::TF() {
  return *DescribedFields<S>();
}

// Picks the component that a reference of type T means on the given object. T may be an interface,
// hence the dynamic_cast test on each candidate; no match gives null.
template <typename T>
T* FieldIO<Ref<T>>::FromObject(Object* o) {
  if (!o) return nullptr;
  if constexpr (std::is_same_v<T, Object>) {
    return o;
  } else {
    // A reference typed as any component means the object's first one after its transform.
    return dynamic_cast<T*>(detail::FindComponentOn(o, [](Component* c) {
      if constexpr (std::is_same_v<T, Component>) return !detail::IsTransform(c);
      else return dynamic_cast<T*>(c) != nullptr;
    }));
  }
}

// Stores only the object's path, not which component was meant. On reading, FromObject chooses by
// T, so an object with two matching components comes back as the first match. A dead target is
// written as null.
template <typename T>
void FieldIO<Ref<T>>::Write(const Ref<T>& r, Json& j, const SaveContext& ctx) {
  T* p = r.get();
  if (!p) {
    j = nullptr;
    return;
  }
  const Object* o;
  if constexpr (std::is_same_v<T, Object>) o = p;
  else o = detail::ObjectOf(dynamic_cast<const Component*>(p));
  j = detail::PathOf(o, ctx.root);
}

template <typename T>
void FieldIO<Ref<T>>::Copy(Ref<T>& d, const Ref<T>& s, CloneContext& ctx) {
  // get() is null for a destroyed target, so the copy starts out empty and does not inherit a dead
  // handle.
  T* p = s.get();
  if (!p) {
    d.reset();
    return;
  }
  if constexpr (std::is_same_v<T, Object>) {
    d = ctx.Map(static_cast<const Object*>(p));
  } else if constexpr (std::is_base_of_v<Component, T>) {
    // The static_cast relies on the map pairing a component with a copy of the same class.
    d = static_cast<T*>(ctx.Map(static_cast<const Component*>(p)));
  } else {
    // An interface pointer has to become a Component to be looked up, and the copy is cast back to
    // T. If no component is behind it, nothing can be mapped and the original target is kept.
    auto* c = dynamic_cast<const Component*>(p);
    d = c ? dynamic_cast<T*>(ctx.Map(c)) : p;
  }
}

}  // namespace engine
