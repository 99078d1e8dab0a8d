/*
 * Holds the one analytics service the game uses, in a slot that Current reads and SetCurrent
 * fills, and gives each dependency status its name.
 */
#include "online/services/IAnalyticsService.h"

#include "online/services/LocalAnalyticsService.h"
#include "online/services/ServiceSlot.h"

namespace {
ServiceSlot<IAnalyticsService>& Slot() {
  // The options are read inside the builder, so the environment is consulted when the slot runs
  // it.
  static ServiceSlot<IAnalyticsService> slot(
      [] { return std::make_unique<LocalAnalyticsService>(LocalAnalyticsService::OptionsFromEnvironment()); });
  return slot;
}
}  // namespace

// LocalAnalyticsService::StatusFromName compares against these names, so changing one also changes
// what TUMBLER_ANALYTICS_STATUS accepts.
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
  // Reached only by a value outside the enum, such as a cast integer.
  return "UnavailableOther";
}

IAnalyticsService& IAnalyticsService::Current() { return Slot().Current(); }

void IAnalyticsService::SetCurrent(std::unique_ptr<IAnalyticsService> service) { Slot().Set(std::move(service)); }
