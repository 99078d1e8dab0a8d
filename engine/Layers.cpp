/*
 * Maps layer names to numbers and bit masks through a table of 32 slots. Lookups take the mutex
 * and load the table if needed; Reload only marks it stale, so the next lookup reads the file
 * again.
 */
#include "engine/Layers.h"

#include <mutex>

#include "engine/Files.h"
#include "engine/Log.h"
#include "engine/Reflect.h"

namespace engine {
namespace {
std::mutex g_mutex;
std::vector<std::string> g_names;
bool g_loaded = false;

void LoadLocked() {
  if (g_loaded) return;
  // Set before reading, so a missing or broken file isn't tried again on every lookup.
  g_loaded = true;
  g_names.assign(32, "");
  g_names[0] = "Default";
  auto text = Files::ReadText(Files::Content("layers.json"));
  if (!text) return;
  try {
    auto j = Json::parse(*text);
    auto& arr = j.at("layers");
    for (size_t i = 0; i < arr.size() && i < 32; ++i) g_names[i] = arr[i].get<std::string>();
  } catch (const std::exception& e) {
    LogError(std::string("layers.json: ") + e.what());
  }
}
}  // namespace

const std::vector<std::string>& Layers::Names() {
  std::lock_guard l(g_mutex);
  LoadLocked();
  return g_names;
}

int Layers::NameToLayer(const std::string& name) {
  std::lock_guard l(g_mutex);
  LoadLocked();
  // Unnamed slots hold "", so an empty name would otherwise match the first of them.
  if (name.empty()) return -1;
  for (int i = 0; i < 32; ++i)
    if (g_names[i] == name) return i;
  return -1;
}

std::string Layers::LayerToName(int layer) {
  std::lock_guard l(g_mutex);
  LoadLocked();
  if (layer < 0 || layer >= 32) return {};
  return g_names[layer];
}

int Layers::GetMask(std::initializer_list<std::string> names) {
  int mask = 0;
  for (auto& n : names) {
    // Layers 0 and 3 give 1 | 8 = 9; unknown names add nothing.
    int l = NameToLayer(n);
    if (l >= 0) mask |= 1 << l;
  }
  return mask;
}

void Layers::Reload() {
  std::lock_guard l(g_mutex);
  g_loaded = false;
}

}  // namespace engine
