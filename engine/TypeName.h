#pragma once
// Runtime type identity from the language's own type information: exact
// type, "is a", and the simple and full names that log texts use.
#include <string>
#include <typeindex>
#include <typeinfo>

namespace engine {

// Full name, namespaces included ("engine::Transform", "SinglentonRegistry<Game>").
const std::string& FullTypeName(const std::type_info& type);
// Name without namespaces or template arguments' namespaces stripped from the
// outer name only ("Transform", "Game").
const std::string& SimpleTypeName(const std::type_info& type);

template <typename T>
const std::string& FullTypeName() { return FullTypeName(typeid(T)); }
template <typename T>
const std::string& SimpleTypeName() { return SimpleTypeName(typeid(T)); }

template <typename T>
const std::string& SimpleTypeNameOf(const T& value) { return SimpleTypeName(typeid(value)); }
template <typename T>
const std::string& FullTypeNameOf(const T& value) { return FullTypeName(typeid(value)); }

// True when value's most derived type is exactly T.
template <typename T, typename U>
bool IsExactly(const U& value) { return typeid(value) == typeid(T); }

// True when value is a T (or derives from it).
template <typename T, typename U>
bool IsA(const U* value) { return dynamic_cast<const T*>(value) != nullptr; }

}  // namespace engine
