#include "engine/ui/UISystem.h"

#include "engine/World.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"

namespace engine {

namespace {
UISystem& TheSystem() {
  static UISystem s;
  return s;
}
World* g_installedIn = nullptr;
}  // namespace

void UISystem::Install() {
  World* w = World::current();
  if (!w || g_installedIn == w) return;
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    World::OnReset([] {
      g_installedIn = nullptr;
      EventSystem::Reset();
    });
  }
  g_installedIn = w;
  w->AddSystem(&TheSystem());
  // UI handlers start tweens from inside the frame's system loop, where
  // adding a system would be unsafe: have the tween system in place first.
  Tweens::Install();
}

void UISystem::BeginFrame() {
  Canvas::ForceUpdateCanvases();
  EventSystem::Process();
}

void UISystem::AfterLateUpdate() { Canvas::ForceUpdateCanvases(); }

void UISystem::BeforeSceneUnload() { EventSystem::Reset(); }

}  // namespace engine
