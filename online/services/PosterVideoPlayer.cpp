/*
 * Keeps the play state and its counters; Stop counts even when nothing plays, but logs only when
 * something did.
 */
#include "online/services/PosterVideoPlayer.h"

#include "core/util/Log.h"
#include "engine/Registry.h"

TUMBLER_COMPONENT(PosterVideoPlayer);

void PosterVideoPlayer::Play() {
  isPlaying = true;
  ++plays;
  Log::Info("Video play: " + url);
}

void PosterVideoPlayer::Stop() {
  if (isPlaying) Log::Info("Video stop: " + url);
  isPlaying = false;
  ++stops;
}
