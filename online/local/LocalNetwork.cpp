#include "online/local/LocalNetwork.h"

LocalNetwork* LocalNetwork::inst = nullptr;

LocalNetwork::~LocalNetwork() {
  if (inst == this) inst = nullptr;
}

void LocalNetwork::Init() { inst = this; }

void LocalNetwork::Tick() {}

void LocalNetwork::Stop() {}
