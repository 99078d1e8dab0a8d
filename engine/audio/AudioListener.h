#pragma once
// Where positional sounds are heard from: the first enabled listener on an
// active object. Without one, positional sounds play as if heard at their own
// place.
#include "engine/Component.h"

namespace engine {

class AudioListener : public Component {
 public:
  // Global gain of every sound, 0..1.
  static inline float volume = 1;
  static inline bool pause = false;
  // The listener in use, or null.
  static AudioListener* current();

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine
