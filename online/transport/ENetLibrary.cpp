/*
 * Shares one ENet start-up among its users by counting under a mutex: the first Initialize starts
 * the library and the last matching Deinitialize shuts it down. A failed start is not counted, so
 * the next Initialize tries again.
 */
#include "online/transport/ENetLibrary.h"

#include <enet/enet.h>

#include <mutex>

#include "core/util/Log.h"

namespace {
std::mutex gMutex;
int gCount = 0;
}  // namespace

bool ENetLibrary::Initialize() {
  std::lock_guard lock(gMutex);
  if (gCount == 0 && enet_initialize() != 0) {
    Log::Error("Could not initialise the ENet library");
    return false;
  }
  ++gCount;
  return true;
}

void ENetLibrary::Deinitialize() {
  std::lock_guard lock(gMutex);
  if (gCount == 0) return;
  if (--gCount == 0) enet_deinitialize();
}

bool ENetLibrary::IsInitialized() {
  std::lock_guard lock(gMutex);
  return gCount > 0;
}
