#include "online/services/ISignInService.h"

#include <mutex>

#include "online/services/LocalSignInService.h"

namespace {
std::mutex& ServiceMutex() {
  static std::mutex m;
  return m;
}
std::unique_ptr<ISignInService>& Slot() {
  static std::unique_ptr<ISignInService> service;
  return service;
}
}  // namespace

ISignInService& ISignInService::Current() {
  std::lock_guard lock(ServiceMutex());
  auto& slot = Slot();
  if (!slot) slot = std::make_unique<LocalSignInService>(LocalSignInService::OptionsFromEnvironment());
  return *slot;
}

void ISignInService::SetCurrent(std::unique_ptr<ISignInService> service) {
  std::unique_ptr<ISignInService> old;
  {
    std::lock_guard lock(ServiceMutex());
    old = std::move(Slot());
    Slot() = std::move(service);
  }
  // Destroyed outside the lock: it may wait for its own callbacks.
}
