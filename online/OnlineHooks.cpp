// Lets the start-up chain bring the network library up and down.
#include "core/GameHooks.h"
#include "online/transport/ENetLibrary.h"

namespace {
const bool registered = [] {
  GameHooks::initializeNetworkLibrary = [] { return ENetLibrary::Initialize(); };
  GameHooks::deinitializeNetworkLibrary = [] { ENetLibrary::Deinitialize(); };
  return true;
}();
}  // namespace
