#pragma once
// The game's one sound service: every clip of "Sounds" by name, throttled
// one-shots through pooled players, loops, music, the preset sounds,
// vibration presets and the action moment.
#include "core/effects/ParticleEffect.h"
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "core/app/SinglentonComponent.h"
#include "core/effects/SoundPlaySettings.h"
#include "core/effects/SoundPlayerInstance.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/audio/AudioClip.h"
#include "engine/haptics/Haptics.h"

class EffectsManager : public SinglentonComponent<EffectsManager> {
 public:
  static inline float localVolume = 3;

  std::map<std::string, engine::Object*> floatingIcons;
  std::map<std::string, engine::AudioClip*> sounds;
  std::map<std::string, float> soundsPlayDelays;
  std::map<std::string, float> soundTagPlayDelays;
  engine::Ref<SoundPlayerInstance> soundInstnaceTemplate;
  engine::Ref<SoundPlayerInstance> musicPlayer;
  // Every player handed out so far, in order of first use. Weak handles: a
  // destroyed player drops out.
  std::vector<engine::Ref<SoundPlayerInstance>> soundPlayerInstances;
  float lastCircularSawActionEffectTime = -std::numeric_limits<float>::max();

  // The camera close-up and slow motion of the action moment (target, camera
  // size); set by the camera side. Without it the moment is sound-free anyway.
  static inline std::function<void(engine::Transform*, float)> actionMomentHandler;

  // Particle bursts by type, with their per-type delays.
  ParticleEffect::Registry particleEffects;

  void OnCreated() override;

  // A pooled burst of T at a place; null when throttled, blood is off, or T is not registered.
  template <typename T>
  T* SummonParticle(const engine::Vec3& position, const engine::Quat& rotation,
                    const std::function<void(T*)>& action = nullptr, bool useDelay = true) {
    return ParticleEffect::Summon<T>(particleEffects, position, rotation, action, useDelay);
  }

  SoundPlayerInstance* PlaySoundOnce(const std::string& name, SoundPlaySettings& s, float timeDelay = 0,
                                     const std::string& timeDelayTag = "null");
  SoundPlayerInstance* PlaySoundLoop(const std::string& name, const SoundPlaySettings& s, float timeDelay = 0);
  void PlayMusic();
  void OnRestart();
  void StopAllSoundInstances();

  static std::string GetPlayerRandomScreamSoundName();
  static std::string GetPlayerRandomImpactSoundName();

  static void PlayClickSound();
  void PlayPurchaseSound();
  static void Play2DSound_SlightRandom(const std::string& soundName, float volume, float pitch);
  static void PlaySound_SlightRandom(const std::string& soundName, engine::Vec2 position, float volume);
  bool PlayExplosionSound(engine::Vec3 position);
  bool PlayPlayerImpact(engine::Vec3 position);
  bool PlayBoneCrackImpact(float percent, const std::string& additionalTag, engine::Vec3 position);
  bool PlayPlayerScream(engine::Vec3 position, float volume);

  static void Vibrate(engine::HapticPreset preset);

  void ActionMomentEffect(engine::Transform* trackTarget, float camSize);
  void CircularSawActionMoment(engine::Transform* trackTarget, float camSize);

 private:
  SoundPlayerInstance* TakePlayer();
  void Track(SoundPlayerInstance* player);
  void DropDeadPlayers();
};
