/*
 * Publishes the component through a static pointer, set by Init and cleared by the destructor.
 */
#include "online/local/LocalNetwork.h"

#include "engine/Registry.h"

TUMBLER_COMPONENT(LocalNetwork);

LocalNetwork* LocalNetwork::inst = nullptr;

LocalNetwork::~LocalNetwork() {
  // Another instance may have run Init since; its pointer must stay.
  if (inst == this) inst = nullptr;
}

void LocalNetwork::Init() { inst = this; }

void LocalNetwork::Tick() {}

void LocalNetwork::Stop() {}
