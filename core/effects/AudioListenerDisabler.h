#pragma once
// Keeps a scene's own audio listener silent while the follow camera (which
// carries the game's listener) exists.
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/audio/AudioListener.h"

class AudioListenerDisabler : public engine::Component {
 public:
  engine::Ref<engine::AudioListener> audioListener;
  void Start() override;
};
