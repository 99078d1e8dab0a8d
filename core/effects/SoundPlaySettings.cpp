/*
 * Registers the playback settings under their field names, so the reflection layer can reach a
 * record's values without knowing its layout.
 */
#include "core/effects/SoundPlaySettings.h"

void SoundPlaySettings::Describe(engine::Fields<SoundPlaySettings> f) {
  f("volume", &SoundPlaySettings::volume)("pitch", &SoundPlaySettings::pitch)("position", &SoundPlaySettings::position)(
      "spatialBlend", &SoundPlaySettings::spatialBlend)("unscaledTime", &SoundPlaySettings::unscaledTime)(
      "minDistance", &SoundPlaySettings::minDistance)("maxDistance", &SoundPlaySettings::maxDistance);
}
