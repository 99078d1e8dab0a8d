/*
 * Forwards text straight to the engine's log and turns other values into text with fmt first.
 */
#pragma once
// The game's logging facade: the message's text, unchanged, at info or error level.
#include <fmt/format.h>

#include <string>
#include <string_view>
#include <type_traits>

#include "engine/Log.h"

class Log {
 public:
  static void Info(std::string_view message) { engine::LogInfo(message); }
  static void Error(std::string_view message) { engine::LogError(message); }
  static void Warning(std::string_view message) { engine::LogWarning(message); }
  // The constraint leaves strings and literals to the plain overload, which the template would
  // otherwise beat as a closer match. Other types must be formattable by fmt.
  template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static void Info(const T& message) { engine::LogInfo(fmt::format("{}", message)); }
  template <typename T>
    requires(!std::is_convertible_v<const T&, std::string_view>)
  static void Error(const T& message) { engine::LogError(fmt::format("{}", message)); }
};
