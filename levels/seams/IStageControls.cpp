/*
 * Keeps one registered receiver for the controls and falls back to a shared recorder when there is
 * none. A registration lasts until another replaces it or its own pointer is unregistered.
 */
#include "levels/seams/IStageControls.h"

#include <algorithm>

namespace {
IStageControls* g_registered = nullptr;
}

IStageControls* IStageControls::current() {
  return g_registered ? g_registered : &StageControlsStandIn::Shared();
}

void IStageControls::Register(IStageControls* controls) { g_registered = controls; }

void IStageControls::Unregister(IStageControls* controls) {
  if (g_registered == controls) g_registered = nullptr;
}

int StageControlsStandIn::Count(const std::string& call) const {
  return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

StageControlsStandIn& StageControlsStandIn::Shared() {
  static StageControlsStandIn shared;
  return shared;
}
