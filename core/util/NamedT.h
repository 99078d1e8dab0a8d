/*
 * Pairs a value of a chosen type with a name and describes both fields.
 */
#pragma once
#include <string>

#include "engine/Math.h"
#include "engine/Reflect.h"

template <typename T>
struct NamedT {
  std::string name;
  T t{};

  static void Describe(engine::Fields<NamedT> f) { f("name", &NamedT::name)("t", &NamedT::t); }
};

using NamedColor = NamedT<engine::Color>;
