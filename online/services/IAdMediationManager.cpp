/*
 * Chooses which ad manager Build returns: the product of the factory set last, or a local one made
 * from the current settings.
 */
#include "online/services/IAdMediationManager.h"

#include <mutex>

#include "core/app/LocalServicesSettings.h"
#include "online/services/LocalAdMediationManager.h"

namespace {
std::mutex& FactoryMutex() {
  // Function-local statics exist from their first use, whatever the initialisation order of other
  // files.
  static std::mutex m;
  return m;
}
std::function<std::unique_ptr<IAdMediationManager>()>& Factory() {
  static std::function<std::unique_ptr<IAdMediationManager>()> factory;
  return factory;
}
}  // namespace

std::unique_ptr<IAdMediationManager> IAdMediationManager::Build() {
  std::function<std::unique_ptr<IAdMediationManager>()> factory;
  {
    std::lock_guard lock(FactoryMutex());
    // Copied out so that the factory runs without the lock and may itself call SetFactory.
    factory = Factory();
  }
  if (factory) return factory();
  return std::make_unique<LocalAdMediationManager>(LocalServicesSettings::Current());
}

void IAdMediationManager::SetFactory(std::function<std::unique_ptr<IAdMediationManager>()> factory) {
  std::lock_guard lock(FactoryMutex());
  Factory() = std::move(factory);
}
