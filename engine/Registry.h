#pragma once
#include <type_traits>

#include "engine/Object.h"

namespace engine::detail {
template <typename T>
const ComponentType& RegisterNamed(const char* name);
}

// Registers a component type under its class name, in its .cpp file, so scene
// files and templates can name it.
#define TUMBLER_COMPONENT(T) \
  static const ::engine::ComponentType& tumbler_component_reg_##T = ::engine::detail::RegisterNamed<T>(#T)

namespace engine::detail {
const ComponentType& NameComponentType(const ComponentType& ct, const std::string& name);
template <typename T>
const ComponentType& RegisterNamed(const char* name) {
  // A type that scene files name must be one they can create: an interface
  // grown by a pure function would otherwise silently drop the component.
  static_assert(!std::is_abstract_v<T>, "a named component type must not be abstract");
  return NameComponentType(TypeOf<T>(), name);
}
}  // namespace engine::detail
