#pragma once
// Helpers for tests over real ENet on loopback: tick transports until a
// condition holds or a deadline passes (no fixed sleeps).
#include <chrono>
#include <functional>
#include <initializer_list>

#include "online/transport/ENetTransportCore.h"

namespace net_test {

using Clock = std::chrono::steady_clock;
inline constexpr auto kDeadline = std::chrono::seconds(10);

// Ticks every transport (and runs extra, e.g. a server's Tick) until done()
// is true; false when the deadline passed first.
template <class Done>
bool PumpUntil(Done done, std::initializer_list<ENetTransportCore*> transports,
               const std::function<void()>& extra = {}, Clock::duration limit = kDeadline) {
  const auto deadline = Clock::now() + limit;
  while (!done()) {
    if (Clock::now() > deadline) return false;
    for (auto* t : transports) t->Tick();
    if (extra) extra();
    if (done()) return true;
    // Wait for traffic instead of spinning; bounded, so a lost wake-up only
    // costs a millisecond.
    for (auto* t : transports) t->WaitForTraffic(1);
  }
  return true;
}

}  // namespace net_test
