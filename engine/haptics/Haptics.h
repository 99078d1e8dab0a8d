#pragma once
// Short vibration presets played as gamepad rumble. Without a gamepad nothing
// happens, and nothing here ever fails loudly.
#include <cstdint>

namespace engine {

enum class HapticPreset { LightImpact, MediumImpact, HeavyImpact, RigidImpact, SoftImpact };

struct RumblePattern {
  uint16_t lowFrequency;   // 0..65535, the heavy motor
  uint16_t highFrequency;  // 0..65535, the light motor
  uint32_t durationMs;
};

class Haptics {
 public:
  static RumblePattern PatternOf(HapticPreset preset);
  // Rumbles every connected gamepad; returns how many did.
  static int Play(HapticPreset preset);
  // Requests so far (with or without a gamepad), for tests and diagnostics.
  static int requestCount();
  static HapticPreset lastPreset();
};

}  // namespace engine
