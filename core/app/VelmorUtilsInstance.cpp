/*
 * Publishes this component and three managers through static pointers, then runs the start-up
 * hooks in a fixed order. Hooks have to be stored in services() before Initialize runs, because an
 * empty one is skipped and not retried. A world reset clears all four pointers.
 */
#include "core/app/VelmorUtilsInstance.h"

#include "core/web/IPManager.h"
#include "core/web/JSONManager.h"
#include "core/util/VUtils.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Registry.h"
#include "engine/World.h"

TUMBLER_COMPONENT(VelmorUtilsInstance);
TUMBLER_COMPONENT(JSONManager);

namespace {
// Initialising this constant registers the reset handler.
const bool kResetHook = [] {
  engine::World::OnReset([] {
    VelmorUtilsInstance::instance = nullptr;
    IPManager::instance = nullptr;
    JSONManager::instance = nullptr;
    VUtils::instance = nullptr;
  });
  return true;
}();
}  // namespace

VelmorUtilsInstance::Services& VelmorUtilsInstance::services() {
  // Built on the first call, so static initialisers in other files can fill in hooks whatever
  // order they run in.
  static Services s;
  return s;
}

void VelmorUtilsInstance::Initialize() {
  instance = this;
  Services& s = services();
  if (s.overlayUIInit) s.overlayUIInit();

  // Managers not wired in the scene live on this object.
  if (!ipManager) ipManager = gameObject()->AddComponent<IPManager>();
  if (!jsonManager) jsonManager = gameObject()->AddComponent<JSONManager>();
  if (!utilsManager) utilsManager = gameObject()->AddComponent<VUtils>();
  // Published before the Initialize calls below, so the managers can already reach one another
  // there.
  IPManager::instance = ipManager.get();
  JSONManager::instance = jsonManager.get();
  VUtils::instance = utilsManager.get();

  // Nothing waits for the online services.
  if (s.onlineServicesInit) {
    engine::LogInfo("VelmorUtils: initializing online services");
    // The callback captures nothing, so a late reply does not depend on this component still
    // existing.
    s.onlineServicesInit([](const std::string& error) {
      if (!error.empty()) engine::LogError("VelmorUtils: online services failed: " + error);
    });
  }
  if (s.reviewManagerInit) s.reviewManagerInit();
  utilsManager->Initialize();
  ipManager->Initialize();
  jsonManager->Initialize();
  if (s.analyticsInit) s.analyticsInit();
  if (s.googleInit) s.googleInit();
  if (s.adManagerInit) s.adManagerInit();
}

void VelmorUtilsInstance::OnDestroy() {
  // A newer instance may have taken the pointer already, and it must keep it.
  if (instance == this) instance = nullptr;
}
