/*
 * Holds the one sign-in service the game uses, in a slot shared by Current and SetCurrent.
 */
#include "online/services/ISignInService.h"

#include "online/services/LocalSignInService.h"
#include "online/services/ServiceSlot.h"

namespace {
ServiceSlot<ISignInService>& Slot() {
  // The builder reads the environment when the slot runs it.
  static ServiceSlot<ISignInService> slot(
      [] { return std::make_unique<LocalSignInService>(LocalSignInService::OptionsFromEnvironment()); });
  return slot;
}
}  // namespace

ISignInService& ISignInService::Current() { return Slot().Current(); }

void ISignInService::SetCurrent(std::unique_ptr<ISignInService> service) { Slot().Set(std::move(service)); }
