/*
 * Keeps one non-owning pointer to the current analytics service; reports go through it and are
 * only logged while it is null, as after a world reset.
 */
#include "levels/game/ILevelAnalytics.h"

#include "core/util/Log.h"
#include "engine/World.h"

namespace {
ILevelAnalytics* g_analytics = nullptr;
const bool g_resetHook = [] {
  engine::World::OnReset([] { g_analytics = nullptr; });
  return true;
}();
}  // namespace

ILevelAnalytics* ILevelAnalytics::current() { return g_analytics; }
void ILevelAnalytics::Register(ILevelAnalytics* analytics) { g_analytics = analytics; }
void ILevelAnalytics::Unregister(ILevelAnalytics* analytics) {
  // A service that has already been replaced must not clear its successor.
  if (g_analytics == analytics) g_analytics = nullptr;
}

void ILevelAnalytics::ReportLevelEnd(const std::string& sceneName, int success, const std::string& levelType) {
  Log::Info("Level end: " + sceneName + " success " + std::to_string(success) + " type " + levelType);
  if (g_analytics) g_analytics->LevelEnd(sceneName, success, levelType);
}
