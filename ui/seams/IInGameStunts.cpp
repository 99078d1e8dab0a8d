/*
 * Keeps the registered stunt service in one pointer, with a shared do-nothing object standing in
 * while that is null.
 */
#include "ui/seams/IInGameStunts.h"

namespace {
IInGameStunts* g_stunts = nullptr;
}

NoInGameStunts& NoInGameStunts::Shared() {
  static NoInGameStunts s;
  return s;
}

IInGameStunts* IInGameStunts::current() { return g_stunts ? g_stunts : &NoInGameStunts::Shared(); }
void IInGameStunts::Register(IInGameStunts* stunts) { g_stunts = stunts; }
void IInGameStunts::Unregister(IInGameStunts* stunts) {
  if (g_stunts == stunts) g_stunts = nullptr;
}
