#pragma once
// A pooled sound player: one audio source that plays one request, then goes
// back to the pool when its clip is over (one-shots) or stays out (loops).
#include <cstdint>

#include "core/pools/ScenePoolObject.h"
#include "core/effects/SoundPlaySettings.h"
#include "engine/Ref.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"

class SoundPlayerInstance : public ScenePoolObject {
 public:
  engine::Ref<engine::AudioSource> audioSource;
  // Set when the player was returned by force, so its pending return timer does nothing.
  bool pushed = false;

  static void Describe(engine::Fields<SoundPlayerInstance> f);

  void PlaySoundOnce(engine::AudioClip* clip, const SoundPlaySettings& s);
  void PlaySoundLoop(engine::AudioClip* clip, const SoundPlaySettings& s);
  void ForcePush();

  void Create() override;
  void OnPush() override;
  // Back to the pool; refused for a player that is already there.
  void Push() override;
  // A player destroyed while it waits in the pool leaves the pool too.
  void OnDestroy() override;

  // Handed out and not yet back in the pool.
  bool isOut() const { return out_; }
  // Bumped by every play and every push: a return timer only acts on the play
  // that scheduled it.
  uint64_t playToken() const { return token_; }
  // Seconds until a one-shot goes back: clip length / pitch + 0.5.
  static float ReturnDelay(const engine::AudioClip* clip, float pitch);

 private:
  bool out_ = true;
  uint64_t token_ = 0;
};
