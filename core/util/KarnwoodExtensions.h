/*
 * Finds the nearest component of a type by walking up the parent chain, and joins a list's
 * elements into one line of text, looking through pointers and optionals to the values they hold.
 */
#pragma once
// Component search up a hierarchy and list printing.
#include <fmt/format.h>

#include <optional>
#include <string>
#include <type_traits>

#include "engine/Object.h"
#include "engine/Transform.h"

class KarnwoodExtensions {
 public:
  template <typename T>
  static T* GetComponentInParentRecursively(engine::Transform* t, bool includeSource) {
    if (!t) return nullptr;
    if (includeSource)
      if (T* own = t->gameObject()->GetComponent<T>()) return own;
    // Nearest ancestor first, so the closest match wins; null means the root was passed without
    // one.
    for (engine::Transform* p = t->parent(); p; p = p->parent())
      if (T* found = p->gameObject()->GetComponent<T>()) return found;
    return nullptr;
  }

  // Each element's text followed by one space; a missing element adds nothing.
  template <typename List>
  static std::string ItemsStr(const List& list) {
    std::string out;
    for (const auto& item : list) {
      out += Text(item);
      // Appended even after empty text: pointers to 1, null and 2 give "1", two spaces, "2" and a
      // final space.
      out += ' ';
    }
    return out;
  }

 private:
  // Calls itself on the pointed-to value, so nested wrappers unwrap layer by layer until text or a
  // formattable value remains.
  template <typename V>
  static std::string Text(const V& v) {
    if constexpr (std::is_pointer_v<V>) {
      return v ? Text(*v) : std::string();
    } else if constexpr (requires { v.has_value(); *v; }) {
      return v.has_value() ? Text(*v) : std::string();
    } else if constexpr (std::is_convertible_v<const V&, std::string>) {
      return std::string(v);
    } else {
      return fmt::format("{}", v);
    }
  }
};
