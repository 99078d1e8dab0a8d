#include "character/seams/IInGameCanvas.h"

#include "engine/World.h"

namespace {
IInGameCanvas* g_canvas = nullptr;
}

InGameCanvasStandIn& InGameCanvasStandIn::Shared() {
  static InGameCanvasStandIn s;
  static bool hooked = [] {
    engine::World::OnReset([] { s = InGameCanvasStandIn(); });
    return true;
  }();
  (void)hooked;
  return s;
}

IInGameCanvas* IInGameCanvas::current() { return g_canvas ? g_canvas : &InGameCanvasStandIn::Shared(); }
void IInGameCanvas::Register(IInGameCanvas* canvas) { g_canvas = canvas; }
void IInGameCanvas::Unregister(IInGameCanvas* canvas) {
  if (g_canvas == canvas) g_canvas = nullptr;
}
