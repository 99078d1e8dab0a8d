#include "engine/haptics/Haptics.h"

#include <SDL2/SDL.h>

#include "engine/input/Input.h"

namespace engine {
namespace {
int g_requests = 0;
HapticPreset g_last = HapticPreset::LightImpact;
}  // namespace

RumblePattern Haptics::PatternOf(HapticPreset preset) {
  // Light and medium ride the small motor, heavy both, rigid is a hard short
  // tick, soft a long gentle push on the big motor.
  switch (preset) {
    case HapticPreset::LightImpact: return {0x1800, 0x5000, 40};
    case HapticPreset::MediumImpact: return {0x4000, 0x9000, 60};
    case HapticPreset::HeavyImpact: return {0xC000, 0xC000, 120};
    case HapticPreset::RigidImpact: return {0x2000, 0xFFFF, 30};
    case HapticPreset::SoftImpact: return {0x6000, 0x1000, 90};
  }
  return {0, 0, 0};
}

int Haptics::Play(HapticPreset preset) {
  ++g_requests;
  g_last = preset;
  RumblePattern p = PatternOf(preset);
  int n = 0;
  for (SDL_GameController* pad : Input::gamepads())
    if (SDL_GameControllerRumble(pad, p.lowFrequency, p.highFrequency, p.durationMs) == 0) ++n;
  return n;
}

int Haptics::requestCount() { return g_requests; }
HapticPreset Haptics::lastPreset() { return g_last; }

}  // namespace engine
