#pragma once
// Holder of the local-network client and server. Initialised at start-up;
// nothing starts either side yet.
#include "online/local/LocalClient.h"
#include "online/local/LocalServer.h"
#include "online/messages/LocalMessages.h"

class LocalNetwork {
 public:
  static LocalNetwork* inst;

  ~LocalNetwork();
  void Init();
  void Tick();
  void Stop();

  LocalServer server;
  LocalClient client;
  Net::Local::LocalNetworkRole role = Net::Local::LocalNetworkRole::None;
};
