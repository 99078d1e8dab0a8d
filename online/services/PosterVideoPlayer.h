#pragma once
// Our stand-in for video playback: the player shows a still poster while it
// "plays"; play and stop are recorded and logged.
#include <string>

#include "engine/Component.h"

class PosterVideoPlayer : public engine::Component {
 public:
  std::string url;
  bool isPlaying = false;
  int plays = 0;
  int stops = 0;

  void Play();
  void Stop();
};
