/*
 * Keeps one table, guarded by a mutex, from component type name to its operations.
 */
#include "engine/SceneOperations.h"

#include <map>
#include <memory>
#include <mutex>

namespace engine {

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, std::unique_ptr<TypeOperations>> byName;
};
// Built on first use, so static initialisers in other source files can register in whatever order
// they run.
Registry& Ops() {
  static Registry r;
  return r;
}
}  // namespace

void RegisterSceneOperations(const std::string& typeName, TypeOperations ops) {
  auto& r = Ops();
  std::lock_guard l(r.mutex);
  r.byName[typeName] = std::make_unique<TypeOperations>(std::move(ops));
}

const TypeOperations* FindSceneOperations(const std::string& typeName) {
  auto& r = Ops();
  std::lock_guard l(r.mutex);
  auto it = r.byName.find(typeName);
  return it == r.byName.end() ? nullptr : it->second.get();
}

}  // namespace engine
