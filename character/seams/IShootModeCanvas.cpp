#include "character/seams/IShootModeCanvas.h"

#include "engine/World.h"

namespace {
IShootModeCanvas* g_canvas = nullptr;
}

ShootModeCanvasStandIn& ShootModeCanvasStandIn::Shared() {
  static ShootModeCanvasStandIn s;
  static bool hooked = [] {
    engine::World::OnReset([] { s = ShootModeCanvasStandIn(); });
    return true;
  }();
  (void)hooked;
  return s;
}

IShootModeCanvas* IShootModeCanvas::current() { return g_canvas ? g_canvas : &ShootModeCanvasStandIn::Shared(); }
void IShootModeCanvas::Register(IShootModeCanvas* canvas) { g_canvas = canvas; }
void IShootModeCanvas::Unregister(IShootModeCanvas* canvas) {
  if (g_canvas == canvas) g_canvas = nullptr;
}
