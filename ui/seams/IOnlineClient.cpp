/*
 * Keeps the registered client in one pointer; unregistering a client that was already replaced
 * changes nothing.
 */
#include "ui/seams/IOnlineClient.h"

namespace {
IOnlineClient* g_client = nullptr;
}

IOnlineClient* IOnlineClient::current() { return g_client; }
void IOnlineClient::Register(IOnlineClient* client) { g_client = client; }
void IOnlineClient::Unregister(IOnlineClient* client) {
  if (g_client == client) g_client = nullptr;
}
