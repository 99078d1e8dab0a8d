#pragma once
// Holder of the local-network client and server. Initialised at start-up;
// nothing starts either side yet.
#include "core/seams/IGameSystem.h"
#include "engine/Component.h"
#include "online/local/LocalClient.h"
#include "online/local/LocalServer.h"
#include "online/messages/LocalMessages.h"

class LocalNetwork : public engine::Component, public IGameSystem {
 public:
  static LocalNetwork* inst;

  ~LocalNetwork() override;
  void Init() override;
  void Tick() override;
  void Stop() override;

  LocalServer server;
  LocalClient client;
  Net::Local::LocalNetworkRole role = Net::Local::LocalNetworkRole::None;
};
