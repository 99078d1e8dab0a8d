#pragma once
// Operations a component type lets scene events call, listed beside Describe:
//   static void Operations(engine::SceneOperations<Door> o) { o("Open", &Door::Open)("SetSpeed", &Door::SetSpeed); }
// and registered in its .cpp beside TUMBLER_COMPONENT with TUMBLER_OPERATIONS(Door).
// Only these can ever be called from a scene file. An operation takes no
// argument or one plain value (bool, number, string, enum as its number).
// A derived type without its own list inherits its base's; one with its own
// list passes o to its base's Operations, as with Describe.
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/Reflect.h"

namespace engine {

class Component;

struct SceneOperation {
  std::string name;
  std::function<bool(const Json&)> accepts;  // the argument fits the parameter
  std::function<bool(Component*)> fits;      // the component is of the owning type
  std::function<void(Component*, const Json&)> call;
};

struct TypeOperations {
  std::vector<SceneOperation> ops;
  const SceneOperation* Find(const std::string& name) const {
    for (auto& o : ops)
      if (o.name == name) return &o;
    return nullptr;
  }
};

// Keyed by the registered component type name; entries live for the run.
void RegisterSceneOperations(const std::string& typeName, TypeOperations ops);
const TypeOperations* FindSceneOperations(const std::string& typeName);

namespace detail {
template <typename A>
bool AcceptsArgument(const Json& j) {
  using P = std::decay_t<A>;
  if constexpr (std::is_same_v<P, bool>) return j.is_boolean();
  else if constexpr (std::is_enum_v<P>) return j.is_number_integer();
  else if constexpr (std::is_integral_v<P>) return j.is_number_integer();
  else if constexpr (std::is_floating_point_v<P>) return j.is_number();
  else if constexpr (std::is_same_v<P, std::string>) return j.is_string();
  else static_assert(!sizeof(P), "scene operations take bool, number, enum or string");
}
template <typename A>
std::decay_t<A> ArgumentOf(const Json& j) {
  using P = std::decay_t<A>;
  if constexpr (std::is_enum_v<P>) return static_cast<P>(j.get<std::underlying_type_t<P>>());
  else return j.get<P>();
}
}  // namespace detail

template <typename T>
class SceneOperations {
 public:
  using Cast = std::function<T*(Component*)>;
  SceneOperations(TypeOperations& out, Cast cast) : out_(&out), cast_(std::move(cast)) {}

  template <typename R, typename... A>
    requires(sizeof...(A) <= 1)
  SceneOperations& operator()(const char* name, R (T::*member)(A...)) {
    Cast cast = cast_;
    SceneOperation op;
    op.name = name;
    op.fits = [cast](Component* c) { return c && cast(c) != nullptr; };
    if constexpr (sizeof...(A) == 0) {
      op.accepts = [](const Json& j) { return j.is_null(); };
      op.call = [cast, member](Component* c, const Json&) { (cast(c)->*member)(); };
    } else {
      op.accepts = [](const Json& j) { return (detail::AcceptsArgument<A>(j) && ...); };
      op.call = [cast, member](Component* c, const Json& j) { (cast(c)->*member)(detail::ArgumentOf<A>(j)...); };
    }
    for (auto& existing : out_->ops)
      if (existing.name == op.name) {
        existing = std::move(op);
        return *this;
      }
    out_->ops.push_back(std::move(op));
    return *this;
  }

  template <typename B>
    requires(std::is_base_of_v<B, T> && !std::is_same_v<B, T>)
  operator SceneOperations<B>() const {
    Cast cast = cast_;
    return SceneOperations<B>(*out_, [cast](Component* c) -> B* { return cast(c); });
  }

 private:
  TypeOperations* out_;
  Cast cast_;
};

template <typename T>
concept HasSceneOperations = requires(SceneOperations<T> o) { T::Operations(o); };

template <typename T>
  requires HasSceneOperations<T>
TypeOperations BuildSceneOperations() {
  TypeOperations out;
  T::Operations(SceneOperations<T>(out, [](Component* c) { return dynamic_cast<T*>(c); }));
  return out;
}

}  // namespace engine

#define TUMBLER_OPERATIONS(T)                                                \
  static const bool tumbler_operations_reg_##T = [] {                        \
    ::engine::RegisterSceneOperations(#T, ::engine::BuildSceneOperations<T>()); \
    return true;                                                             \
  }()
