#pragma once
#include <cstdint>
#include <string>

// A peer as the transport reports it. A copy, not ENet's own peer, so it
// stays valid after ENet has reset or reused that peer.
struct NetPeer {
  uint32_t id = 0;   // ENet's numeric peer id
  std::string ip;    // dotted address text
  uint16_t port = 0;
};
