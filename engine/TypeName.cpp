/*
 * Turns compiler type information into readable names and remembers them. A lookup demangles the
 * name once, cuts it down to the simple form and stores both in a cache shared by all threads
 * under one mutex; later calls for that type return the stored strings.
 */
#include "engine/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {
namespace {

struct Names {
  std::string full;
  std::string simple;
};

std::string Demangle(const char* mangled) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free. On failure the mangled name is used, so
  // callers still get some text.
  std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  return status == 0 && out ? std::string(out.get()) : std::string(mangled);
}

std::string StripNamespaces(const std::string& full) {
  // Strip "a::b::" from the outer name, leaving template arguments alone.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    char c = full[i];
    if (c == '<') ++depth;
    else if (c == '>') --depth;
    else if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') {
      // Only "::" outside angle brackets moves the start: "a::B<c::D>" gives "B<c::D>" here and
      // "B" after the cut below.
      start = i + 2;
      ++i;
    }
  }
  std::string s = full.substr(start);
  // Generic types report their name without arguments, like "SinglentonComponent`1".
  auto lt = s.find('<');
  if (lt != std::string::npos) s = s.substr(0, lt);
  return s;
}

const Names& Lookup(const std::type_info& type) {
  static std::mutex mutex;
  static std::unordered_map<std::type_index, Names> cache;
  std::lock_guard lock(mutex);
  auto it = cache.find(std::type_index(type));
  if (it != cache.end()) return it->second;
  Names n;
  n.full = Demangle(type.name());
  n.simple = StripNamespaces(n.full);
  // References into an unordered_map survive rehashing and entries are never erased, so callers
  // may keep the returned strings after the lock is released.
  return cache.emplace(std::type_index(type), std::move(n)).first->second;
}

}  // namespace

const std::string& FullTypeName(const std::type_info& type) { return Lookup(type).full; }
const std::string& SimpleTypeName(const std::type_info& type) { return Lookup(type).simple; }

}  // namespace engine
