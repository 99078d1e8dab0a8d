#pragma once
// Drives the UI through the frame: at the start of each frame (after input)
// every canvas is laid out and pointer events are sent; after LateUpdate the
// canvases are laid out again so the picture shows this frame's changes.
#include "engine/System.h"

namespace engine {

class UISystem : public System {
 public:
  int order() const override { return -900; }
  void BeginFrame() override;
  void AfterLateUpdate() override;
  void BeforeSceneUnload() override;
  // Adds the UI system to the current World (once per World).
  static void Install();
};

}  // namespace engine
