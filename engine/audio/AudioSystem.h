#pragma once
// Pushes every audio source's settings to the mixer once per frame, after
// LateUpdate, and opens the device on first use.
#include "engine/System.h"

namespace engine {

class AudioSource;

class AudioSystem : public System {
 public:
  int order() const override { return 900; }
  void AfterLateUpdate() override;
  void BeforeSceneUnload() override {}

  // Adds the system to the current World (once per World) and opens the device.
  static void Install();
  static void Track(AudioSource* source);
  static void Untrack(AudioSource* source);
  // Applies settings now (tests, or code that must not wait for the frame end).
  static void UpdateAll();
};

}  // namespace engine
