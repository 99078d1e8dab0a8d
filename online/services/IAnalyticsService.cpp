#include "online/services/IAnalyticsService.h"

#include <mutex>

#include "online/services/LocalAnalyticsService.h"

namespace {
std::mutex& ServiceMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<IAnalyticsService>& Slot() {
  static std::unique_ptr<IAnalyticsService> service;
  return service;
}
}  // namespace

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableInvalid: return "UnavailableInvalid";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailablePermission: return "UnavailablePermission";
    case DependencyStatus::UnavailableUpdating: return "UnavailableUpdating";
    case DependencyStatus::UnavailableUpdaterequired: return "UnavailableUpdaterequired";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "UnavailableOther";
}

IAnalyticsService& IAnalyticsService::Current() {
  std::lock_guard lock(ServiceMutex());
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<LocalAnalyticsService>(LocalAnalyticsService::OptionsFromEnvironment());
  return *slot;
}

void IAnalyticsService::SetCurrent(std::unique_ptr<IAnalyticsService> service) {
  std::unique_ptr<IAnalyticsService> old;
  {
    std::lock_guard lock(ServiceMutex());
    old = std::move(Slot());
    Slot() = std::move(service);
  }
  // Destroyed outside the lock: it may wait for its own worker.
}
